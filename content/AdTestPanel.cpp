// The ads test panel's nodes: a strip below the HUD's top labels, the label on top and the four
// buttons in two rows of two, each 440x130 units.
#include "content/AdTestPanel.h"
#include "content/ui/SafeArea.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vsdk/AdTesting.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;

engine::RectTransform* Node(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorsAndPivot({0.5f, 0.5f});
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

engine::Text* AddLabel(GameObject* parent, const std::string& text, float fontSize) {
    auto* rect = Node("text", parent, {0, 0}, {0, 0});
    rect->Stretch();
    auto* t = rect->gameObject().AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->font = "hud";
    t->bold = true;
    t->outline = true;
    t->raycastTarget = false;
    return t;
}

void AddTestButton(GameObject* panel, const char* name, Vector2 at, const char* sprite,
                   const char* label, const char* handler, void (vsdk::AdTesting::*press)(),
                   vsdk::AdTesting* testing) {
    GameObject* b = &Node(name, panel, at, {440, 130})->gameObject();
    b->AddComponent<engine::Image>()->sprite = sprite;
    engine::Ref<vsdk::AdTesting> target(testing);
    b->AddComponent<engine::Button>()->onClick.AddListener(handler, [target, press] {
        if (vsdk::AdTesting* t = target.get()) (t->*press)();
    });
    AddLabel(b, label, 44);
}

}  // namespace

GameObject* BuildAdTestPanel() {
    GameObject* root = GameObject::Create(kAdTestPanelName);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kAdTestPanelSortingOrder;
    ui::UseExpandingCanvas(canvas);
    auto* testing = root->AddComponent<vsdk::AdTesting>();

    // Below the level label (top 200 units), above the board's middle.
    auto* panelRect = Node("panel", root, {0, 0}, {1000, 520});
    panelRect->SetAnchorsAndPivot({0.5f, 1});
    panelRect->anchoredPosition = {0, -240};
    GameObject* panel = &panelRect->gameObject();
    auto* background = panel->AddComponent<engine::Image>();
    background->sprite = "panel";
    background->color = {1, 1, 1, 0.92f};

    GameObject* labelBox = &Node("label", panel, {0, 180}, {940, 100})->gameObject();
    testing->text = AddLabel(labelBox, "Ad Testing", 52);

    AddTestButton(panel, "btnShowBanner", {-235, 40}, "button_blue", "SHOW BANNER",
                  "AdTesting.ShowBanner", &vsdk::AdTesting::ShowBanner, testing);
    AddTestButton(panel, "btnHideBanner", {235, 40}, "button_gray", "HIDE BANNER",
                  "AdTesting.HideBanner", &vsdk::AdTesting::HideBanner, testing);
    AddTestButton(panel, "btnShowInter", {-235, -120}, "button_orange", "INTERSTITIAL",
                  "AdTesting.ShowInter", &vsdk::AdTesting::ShowInter, testing);
    AddTestButton(panel, "btnShowReward", {235, -120}, "button_green", "REWARDED",
                  "AdTesting.ShowReward", &vsdk::AdTesting::ShowReward, testing);
    return root;
}

}  // namespace content
