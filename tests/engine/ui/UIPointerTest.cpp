// Pointer routing through real Input frames: presses, clicks, what blocks them, scroll drags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Drives the UI as a player would: a test builds canvases, images and buttons in a live Engine,
// feeds the pointer through Input, ticks a frame and then looks at clicks and widget state. Press,
// Move and Release each end with a Tick, because that is when the UI reacts to the new input.
// Points are written in canvas units and halved into screen pixels on the way in. Buttons made by
// the fixture share one counter, so it tells how many clicks landed but not which button took
// them.
constexpr float kFrame = 1.f / 60;

// Google Test builds a new fixture for each test, so clicks starts at 0 and the engine is a new
// one. The canvas is made in SetUp, when the engine member already exists.
struct Pointer : ::testing::Test {
    Engine engine;
    GameObject* canvas = nullptr;
    int clicks = 0;

    void SetUp() override {
        // Half the reference size: one screen pixel is two canvas units.
        Screen::SetSize(540, 960);
        canvas = MakeCanvas(0);
    }

    // The canvas gets no parent, so several of them are separate roots and their order decides
    // which is on top.
    GameObject* MakeCanvas(int order) {
        GameObject* obj = GameObject::Create("Canvas");
        obj->AddComponent<RectTransform>();
        obj->AddComponent<Canvas>()->sortingOrder = order;
        return obj;
    }

    // A 200x100 image centred on `center` (canvas units from the parent's bottom left).
    Image* MakeImage(Transform* parent, const std::string& name, Vector2 center) {
        GameObject* obj = GameObject::Create(name, parent);
        auto* rt = obj->AddComponent<RectTransform>();
        // With both anchors on one corner the parent's size plays no part: sizeDelta is the size
        // itself. At {540, 300} the image covers x 440..640 and y 250..350.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = {200, 100};
        return obj->AddComponent<Image>();
    }

    // The handler string is both the object's name and the name its listener is registered under;
    // FindButtons searches by the latter.
    Button* MakeButton(Transform* parent, const std::string& handler, Vector2 center) {
        GameObject& obj = MakeImage(parent, handler, center)->gameObject();
        auto* button = obj.AddComponent<Button>();
        button->onClick.AddListener(handler, [this] { ++clicks; });
        return button;
    }

    // Canvas units to screen pixels at this screen size.
    static Vector2 Px(Vector2 canvasPoint) { return canvasPoint * 0.5f; }

    void Press(Vector2 canvasPoint) {
        engine.input().SetPointer(true, Px(canvasPoint));
        engine.Tick(kFrame);
    }
    void Move(Vector2 canvasPoint) {
        engine.input().MovePointer(Px(canvasPoint));
        engine.Tick(kFrame);
    }
    void Release(Vector2 canvasPoint) {
        engine.input().SetPointer(false, Px(canvasPoint));
        engine.Tick(kFrame);
    }
    // Takes two frames, one for the press and one for the release.
    void Click(Vector2 canvasPoint) {
        Press(canvasPoint);
        Release(canvasPoint);
    }
};

}  // namespace

TEST_F(Pointer, PressAndReleaseOnAButtonClicksOnceWithPressFeedback) {
    Button* b = MakeButton(&canvas->transform(), "UIController.OnClickFight", {540, 300});
    engine.Tick(kFrame);
    auto* rect = b->GetComponent<RectTransform>();
    auto* image = b->GetComponent<Image>();
    // Copied before the press, because the feedback changes these same fields in place.
    Vector2 rest = rect->anchoredPosition;
    Color restColor = image->color;
    Press({540, 300});
    EXPECT_TRUE(b->isPressed());
    // It sinks: smaller, lower and darker.
    EXPECT_FLOAT_EQ(b->transform().localScale.x, b->pressedScale);
    EXPECT_LT(b->pressedScale, 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, rest.y - b->pressedSink);
    // Red alone may stay equal, hence the tolerance; the sum of the three channels has to drop.
    EXPECT_LT(image->color.r, restColor.r + 1e-6f);
    EXPECT_LT(image->color.g + image->color.r + image->color.b,
              restColor.r + restColor.g + restColor.b);
    EXPECT_EQ(clicks, 0);  // a click needs the release
    engine.Tick(kFrame);   // still held
    Release({560, 310});   // moved a little, still on the button
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 1);
    EXPECT_EQ(rect->anchoredPosition, rest);
    EXPECT_EQ(image->color.r, restColor.r);
    // An idle frame after the release must not count the click again.
    engine.Tick(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, ReleasedElsewhereDoesNotClick) {
    Button* b = MakeButton(&canvas->transform(), "Menu.OnClickPlay", {540, 300});
    Press({540, 300});
    // The button ends at y 350, so this release is well outside it.
    Release({540, 800});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 1);
    // Pressed off the button and released on it does not click either.
    Press({540, 800});
    Release({540, 300});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, ButtonsThatCannotBePressedDoNotClick) {
    // Each entry switches off a new button under a new panel, so changes made to the parent do not
    // carry over to the next case.
    const std::pair<const char*, std::function<void(Button*)>> cases[] = {
        {"inactive", [](Button* b) { b->gameObject().SetActive(false); }},
        {"parent inactive",
         [](Button* b) { b->transform().parent()->gameObject().SetActive(false); }},
        {"scaled to zero",
         [](Button* b) {
             b->transform().localScale = {0, 0, 1};
         }},
        {"parent scaled to zero on y",
         [](Button* b) {
             b->transform().parent()->localScale = {1, 0, 1};
         }},
        {"not interactable", [](Button* b) { b->interactable = false; }},
        {"button disabled", [](Button* b) { b->SetEnabled(false); }},
        {"group not interactable",
         [](Button* b) {
             b->transform().parent()->gameObject().AddComponent<CanvasGroup>()->interactable =
                 false;
         }},
    };
    for (const auto& [what, disable] : cases) {
        SCOPED_TRACE(what);
        GameObject* panel = GameObject::Create("panel", &canvas->transform());
        // The panel fills the canvas, so {540, 300} is the same point measured from either one,
        // and the click below does aim at the button.
        panel->AddComponent<RectTransform>()->Stretch();
        Button* b = MakeButton(&panel->transform(), "Panel.OnClick", {540, 300});
        // Without this check, a button that was never pressable would pass the case for the wrong
        // reason.
        ASSERT_TRUE(b->IsPressable());
        disable(b);
        EXPECT_FALSE(b->IsPressable());
        clicks = 0;
        Click({540, 300});
        EXPECT_EQ(clicks, 0);
        Destroy(panel);
        engine.Tick(kFrame);
    }
    // The same setup clicks when nothing is switched off.
    Button* b = MakeButton(&canvas->transform(), "Panel.OnClick", {540, 300});
    Click({540, 300});
    EXPECT_EQ(clicks, 1);
    // A transparent group does not stop a press.
    b->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
    Click({540, 300});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, BecomingUnpressableWhileHeldCancelsTheClick) {
    Button* b = MakeButton(&canvas->transform(), "Shop.OnClickBuy", {540, 300});
    Press({540, 300});
    // The press was already accepted, so the button's state has to count again at the release,
    // although the pointer never left it.
    b->interactable = false;
    Release({540, 300});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, GraphicsOnTopBlockButtonsBelow) {
    MakeButton(&canvas->transform(), "Board.OnClickMerge", {540, 300});
    Image* cover = MakeImage(&canvas->transform(), "cover", {540, 300});  // later: on top
    Click({540, 300});
    EXPECT_EQ(clicks, 0);
    // Raycast takes screen pixels, hence Px; it returns the graphic that stopped the click.
    EXPECT_EQ(engine.ui().Raycast(Px({540, 300})), cover);

    cover->raycastTarget = false;
    Click({540, 300});
    EXPECT_EQ(clicks, 1);

    // Turned back on so that the group alone has to let the pointer through.
    cover->raycastTarget = true;
    cover->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Click({540, 300});
    EXPECT_EQ(clicks, 2);

    // A canvas of higher order is on top whatever the hierarchy says.
    GameObject* popup = MakeCanvas(10);
    // The cover still lets the pointer pass, so only this image can block the click.
    MakeImage(&popup->transform(), "dim", {540, 300});
    Click({540, 300});
    EXPECT_EQ(clicks, 2);
    // -1 lies below the main canvas's 0, which puts the button on top again.
    popup->GetComponent<Canvas>()->sortingOrder = -1;
    Click({540, 300});
    EXPECT_EQ(clicks, 3);

    // World canvases never take the pointer.
    popup->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    // An order of 100 would win if the render mode were ignored.
    popup->GetComponent<Canvas>()->sortingOrder = 100;
    Click({540, 300});
    EXPECT_EQ(clicks, 4);
}

TEST_F(Pointer, ALabelOnAButtonPressesTheButton) {
    Button* b = MakeButton(&canvas->transform(), "Hud.OnClickPause", {540, 300});
    // The button is 200x100, so {100, 50} from its bottom left is the middle. The label is hit
    // first but has no Button of its own, so the press must pass up to its parent.
    Image* label = MakeImage(&b->transform(), "label", {100, 50});  // the button's centre
    label->transform().localScale = {.5f, .5f, 1};
    Click({540, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, IsPointerOverUIFollowsRaycastTargets) {
    Image* panel = MakeImage(&canvas->transform(), "panel", {540, 300});
    engine.input().MovePointer(Px({540, 300}));
    engine.Tick(kFrame);
    EXPECT_TRUE(engine.ui().IsPointerOverUI());
    panel->raycastTarget = false;
    // No frame runs between the change and the question, so the answer reflects the current flags
    // and not those of the last Tick.
    EXPECT_FALSE(engine.ui().IsPointerOverUI());
    panel->raycastTarget = true;
    canvas->SetActive(false);
    EXPECT_FALSE(engine.ui().IsPointerOverUI());
}

TEST_F(Pointer, FindButtonsByHandlerNameIncludesInactiveOnes) {
    Button* fight = MakeButton(&canvas->transform(), "UIController.OnClickFight", {540, 300});
    Button* hidden = MakeButton(&canvas->transform(), "UIController.OnClickFight", {540, 600});
    hidden->gameObject().SetActive(false);
    Button* other = MakeButton(&canvas->transform(), "UIController.OnClickShop", {540, 900});
    // A second listener makes one button findable under two names.
    other->onClick.AddListener("Analytics.LogTap", [] {});

    auto found = engine.ui().FindButtons("UIController.OnClickFight");
    ASSERT_EQ(found.size(), 2u);
    // The order counts too: the button created first comes first, and being inactive does not drop
    // the other.
    EXPECT_EQ(found[0], fight);
    EXPECT_EQ(found[1], hidden);
    EXPECT_EQ(engine.ui().FindButtons("Analytics.LogTap"), std::vector<Button*>{other});
    EXPECT_EQ(other->onClick.handlerNames(),
              (std::vector<std::string>{"UIController.OnClickShop", "Analytics.LogTap"}));
    EXPECT_TRUE(engine.ui().FindButtons("UIController.OnClick").empty());  // whole names only

    // The button itself still exists, but no handler name leads to it any more.
    other->onClick.RemoveAllListeners();
    EXPECT_TRUE(engine.ui().FindButtons("UIController.OnClickShop").empty());
    Destroy(&fight->gameObject());
    engine.Tick(kFrame);
    EXPECT_EQ(engine.ui().FindButtons("UIController.OnClickFight"), std::vector<Button*>{hidden});
}

TEST_F(Pointer, DestroyedAndDisabledCanvasesLeaveTheRegistry) {
    GameObject* second = MakeCanvas(1);
    EXPECT_EQ(engine.ui().canvases().size(), 2u);
    canvas->SetActive(false);
    // Deactivating takes the canvas out at once, without a frame in between; the destroyed one is
    // checked after a Tick.
    EXPECT_EQ(engine.ui().canvases().size(), 1u);
    canvas->SetActive(true);
    Destroy(second);
    engine.Tick(kFrame);
    EXPECT_EQ(engine.ui().canvases(), std::vector<Canvas*>{canvas->GetComponent<Canvas>()});
    Click({540, 300});  // walks the registry: must not touch the destroyed canvas
}

TEST_F(Pointer, DraggingAScrollViewMovesItsContentAndCancelsThePress) {
    // A 600x400 viewport (y 400..800) with a 600x1000 list, scrolled to its top.
    GameObject* view = GameObject::Create("scroll", &canvas->transform());
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->anchorMin = viewRect->anchorMax = viewRect->pivot = {0, 0};
    viewRect->sizeDelta = {600, 400};
    viewRect->anchoredPosition = {0, 400};
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->viewport = viewRect;
    GameObject* list = GameObject::Create("content", &view->transform());
    auto* content = list->AddComponent<RectTransform>();
    // The list hangs from the viewport's top edge and takes its width, as a sizeDelta of 0 adds
    // nothing. From y 800 it reaches down 1000 units to -200, so a child at 900 from its bottom
    // lies at y 700 and one at 300 lies at y 100.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {.5f, 1};
    content->sizeDelta = {0, 1000};
    scroll->content = content;
    Button* row = MakeButton(&list->transform(), "Shop.OnClickRow", {300, 900});    // y 700
    Button* below = MakeButton(&list->transform(), "Shop.OnClickRow", {300, 300});  // y 100
    engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(content->WorldRect().yMax(), 800);

    // A row scrolled out of the viewport cannot be hit where it would lie.
    Vector2 belowCentre = below->GetComponent<RectTransform>()->WorldRect().center();
    EXPECT_NEAR(belowCentre.y, 100, 1e-3f);
    // The point is on the screen and the button is active, so only the viewport's lower edge at y
    // 400 keeps the click away.
    Click(belowCentre);
    EXPECT_EQ(clicks, 0);

    // A small wobble stays a click.
    Vector2 rowCentre = row->GetComponent<RectTransform>()->WorldRect().center();
    Press(rowCentre);
    // 10 canvas units are 5 pixels, too little to start a drag; the 100 units used below are 50
    // pixels and do start one.
    Move(rowCentre + Vector2(0, 10));
    Release(rowCentre + Vector2(0, 10));
    EXPECT_EQ(clicks, 1);

    // Dragging up 200 units scrolls the list by as much and is not a click.
    Press(rowCentre);
    Move(rowCentre + Vector2(0, 100));
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(row->isPressed());
    EXPECT_FLOAT_EQ(row->transform().localScale.x, 1);
    Move(rowCentre + Vector2(0, 200));
    // The row has moved up with the pointer and is still under it here, so the click is held back
    // by the cancelled press and not by a miss.
    Release(rowCentre + Vector2(0, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_NEAR(content->WorldRect().yMax(), 1000, 1e-3f);
    // The list can travel 1000 - 400 = 600 units, so 200 of them leave the position at about
    // 0.667.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 200.f / 600, 1e-4f);

    // The content stops at its end.
    Press({300, 500});
    Move({300, 600});
    // Only 400 units of travel are left and the pointer rises 1900, so the list must stop where
    // its bottom meets the viewport's at y 400.
    Move({300, 2400});
    Release({300, 2400});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(content->WorldRect().yMin(), 400, 1e-3f);

    scroll->SetVerticalNormalizedPosition(0.5f);
    // Half of the 600 units of travel lifts the top from 800 to 1100.
    EXPECT_NEAR(content->WorldRect().yMax(), 1100, 1e-3f);
}
