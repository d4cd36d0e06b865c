// UI layout: anchor/pivot rects, canvas scaling to the screen, fill clamping, canvas groups.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// x and y are the lower-left corner, with y growing upwards. Each component is checked by itself,
// so a failure names the one that is off.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

RectTransform* AddNode(Transform* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

// Returns the object rather than the Canvas, since callers need its transform as the parent of
// their nodes.
GameObject* MakeCanvas() {
    GameObject* obj = GameObject::Create("Canvas");
    obj->AddComponent<RectTransform>();
    obj->AddComponent<Canvas>();
    return obj;
}

// One layout input and the rectangle it must give, in canvas units. The scale goes to x and y
// alike, and expected already includes it.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scale;
    Rect expected;
};

}  // namespace

TEST(RectTransformLayout, AnchorsPivotAndScaleInA1080x1920Canvas) {
    // The size is the anchor span times the parent's size, plus sizeDelta: stretched, 1080 - 40 =
    // 1040 wide. The corner is the anchor point plus the offset, minus pivot times size:
    // off-centre, x = 540 + 100 - 0.25 * 400 = 540 and y = 960 - 100 - 0.75 * 200 = 710. Scale
    // grows the rect about the pivot: centred at 2, x = 540 - 100 = 440.
    const LayoutCase cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         1,
         {440, 910, 200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {10, 20, 100, 50}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         1,
         {970, 1850, 100, 50}},
        {"stretched with margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         1,
         {20, 20, 1040, 1880}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 200}, 1, {0, 1720, 1080, 200}},
        {"off-centre pivot and offset",
         {.5f, .5f},
         {.5f, .5f},
         {.25f, .75f},
         {100, -100},
         {400, 200},
         1,
         {540, 710, 400, 200}},
        {"scaled about the centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 100},
         2,
         {440, 860, 200, 200}},
        {"scaled about a corner pivot",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 100},
         2,
         {540, 960, 200, 200}},
    };
    Engine engine;
    // No screen size is set here, so the expected values rest on the canvas measuring 1080x1920 by
    // default.
    GameObject* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Nodes of earlier cases stay under the canvas as siblings; they must not shift the new
        // one.
        RectTransform* rt = AddNode(&canvas->transform(), c.what);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        rt->transform().localScale = {c.scale, c.scale, 1};
        ExpectRect(rt->WorldRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
    }
}

TEST(RectTransformLayout, ChildrenFollowTheParentsRectAndScale) {
    Engine engine;
    GameObject* canvas = MakeCanvas();
    // Anchors and pivot keep their defaults, which the expected rect shows to be the centre: 400 *
    // 0.5 = 200 wide, starting at 540 - 100 = 440.
    RectTransform* panel = AddNode(&canvas->transform(), "panel");
    panel->sizeDelta = {400, 400};
    panel->transform().localScale = {.5f, .5f, 1};
    RectTransform* badge = AddNode(&panel->transform(), "badge");
    // Pins the badge's own top-right corner to the panel's, so its offset is measured from there.
    badge->SetAnchorsAndPivot({1, 1});
    badge->sizeDelta = {100, 100};
    badge->anchoredPosition = {-20, 0};

    ExpectRect(panel->WorldRect(), 440, 860, 200, 200);
    // The badge's offset and size are in the panel's units: halved on the canvas.
    ExpectRect(badge->WorldRect(), 580, 1010, 50, 50);
    // This is the scale the badge inherits from the panel, the factor that turns its offset and
    // size into canvas units. The panel's top-right corner is (640, 1060), so the badge's right
    // edge is 640 - 20 * 0.5 = 630 and its left edge 580.
    EXPECT_EQ(badge->ParentCanvasScale(), Vector2(.5f, .5f));
    EXPECT_TRUE(badge->Contains({605, 1035}));
    EXPECT_FALSE(badge->Contains({635, 1035}));  // inside the panel, right of the badge
    // The lookup climbs past the panel, which has no Canvas, to the one above it.
    EXPECT_EQ(badge->canvas(), canvas->GetComponent<Canvas>());

    // A world canvas lays out around its own pivot and is not scaled by the screen.
    GameObject* bar = GameObject::Create("healthbar");
    bar->AddComponent<RectTransform>()->sizeDelta = {200, 40};
    bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    bar->transform().localScale = {0.01f, 0.01f, 0.01f};
    RectTransform* fill = AddNode(&bar->transform(), "fill");
    // Fills the parent's 200x40, so the rect runs from -100 to 100 and from -20 to 20. The bar's
    // own scale of 0.01 must not show in it: the rect stays in the canvas's units.
    fill->Stretch();
    ExpectRect(fill->WorldRect(), -100, -20, 200, 40);
}

TEST(CanvasScaling, ScreenAndCanvasCoordinatesAtCommonScreenSizes) {
    struct Case {
        int w, h;
        float match, factor;
    };
    // A match between 0 and 1 blends the width and height ratios by their logarithms: at 0.5 and
    // 1080x2340 that is sqrt(1 * 1.21875), about 1.104. Expand takes the smaller ratio: 1280x720
    // has 1.185 and 0.375, so 0.375.
    const Case cases[] = {
        {1080, 1920, .5f, 1},
        {540, 960, .5f, .5f},
        {1080, 2340, .5f, std::sqrt(2340.f / 1920.f)},  // taller phone, half way in log space
        {1080, 2340, 0, 1},                             // match width
        {1080, 2340, 1, 2340.f / 1920.f},               // match height
        // Negative: expand, the whole 1080x1920 reference stays on screen.
        {1080, 2340, -1, 1},
        {1280, 720, -1, 720.f / 1920.f},
        {1000, 1000, -1, 1000.f / 1920.f},
        {1536, 2048, -1, 2048.f / 1920.f},
    };
    Engine engine;
    GameObject* obj = MakeCanvas();
    Canvas* canvas = obj->GetComponent<Canvas>();
    // One node serves every screen size, so its rect has to follow the canvas as that is resized.
    RectTransform* corner = AddNode(&obj->transform(), "corner");
    corner->SetAnchorsAndPivot({1, 1});
    corner->sizeDelta = {100, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
        // No tick follows before the checks, so the canvas must answer for the new size at once.
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        canvas->screenMatchMode =
            c.match < 0 ? ScreenMatchMode::Expand : ScreenMatchMode::MatchWidthOrHeight;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
        if (c.match < 0) {
            // The smaller ratio fits one side exactly and leaves the other larger: at 1280x720 the
            // canvas is about 3413 by 1920. The small allowance covers rounding on the exact side.
            EXPECT_GE(canvas->size().x, 1080 - 1e-2f);
            EXPECT_GE(canvas->size().y, 1920 - 1e-2f);
        }
        // The screen's far corner must land on the canvas's far corner, which is the screen size
        // divided by the factor.
        Vector2 top = canvas->ScreenToCanvas({float(c.w), float(c.h)});
        EXPECT_NEAR(top.x, canvas->size().x, 1e-2f);
        EXPECT_NEAR(top.y, canvas->size().y, 1e-2f);
        EXPECT_NEAR(top.x, c.w / c.factor, 1e-2f);
        Vector2 back = canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
        // A node pinned to the top-right corner is under the screen's top-right pixel.
        EXPECT_TRUE(corner->Contains(canvas->ScreenToCanvas({c.w - 2.f, c.h - 2.f})));
        // 130 canvas units below the top edge is past the 100-unit node. Multiplying by the factor
        // keeps that distance the same on every screen.
        EXPECT_FALSE(corner->Contains(canvas->ScreenToCanvas({c.w - 2.f, c.h - 130 * c.factor})));
    }
    Screen::SetSize(0, 0);  // a minimised window keeps a usable scale
    // With no pixels both ratios are 0, and a factor of 0 could not be divided by when converting
    // from screen to canvas. The expected answer is 1.
    EXPECT_EQ(canvas->scaleFactor(), 1);
}

TEST(ImageFill, AmountIsClampedToZeroOne) {
    Engine engine;
    Image* image = GameObject::Create("bar")->AddComponent<Image>();
    // NaN needs its own care: every ordered comparison with it is false, so a plain clamp would
    // pass it through. Here it must come out as 0, while infinity clamps to 1 like any large
    // value.
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {-1, 0}, {1.5f, 1}, {std::nanf(""), 0}, {INFINITY, 1}};
    for (auto [in, out] : cases) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out) << in;
    }
}

// The leaf has no group of its own, so whatever it reports comes from the groups on mid and root.
TEST(CanvasGroupChain, AlphaMultipliesAndSwitchesApplyDownTheTree) {
    Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    auto* top = root->AddComponent<CanvasGroup>();
    auto* inner = mid->AddComponent<CanvasGroup>();
    top->alpha = .5f;
    inner->alpha = .5f;
    // Both groups apply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), .25f);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*leaf));
    // The inner group still allows interaction, so one refusal anywhere above the leaf is enough.
    top->interactable = false;
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*leaf));
    top->SetEnabled(false);  // a disabled group has no effect
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*leaf));
    // Only the inner group's 0.5 is left in the product.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), .5f);
    inner->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*leaf));
    // The switch was turned off on mid, below root, and must not work upwards.
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(*root));
}
