// The ads test panel's nodes: a strip below the HUD's top labels, the label on top and the four
// buttons in two rows of two, each 440x130 units.
#include "content/AdTestPanel.h"
#include "content/ui/SafeArea.h"

#include <string>

#include "content/ui/UiBuild.h"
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

// Centres a button at `at`, an offset from the middle of the panel, and ties its press to one
// member function of the testing component. The label is a stretched child, so it takes its box
// from the button.
void AddTestButton(GameObject* panel, const char* name, Vector2 at, const char* sprite,
                   const char* label, const char* handler, void (vsdk::AdTesting::*press)(),
                   vsdk::AdTesting* testing) {
    // The press handler may outlive the component, so it captures a Ref and not the raw pointer;
    // once the target is gone, get() gives null and a press does nothing.
    engine::Ref<vsdk::AdTesting> target(testing);
    GameObject* b =
        ui::ButtonNode(name, panel, {0.5f, 0.5f}, at, {440, 130}, sprite, handler, [target, press] {
            if (vsdk::AdTesting* t = target.get()) (t->*press)();
        });
    ui::AddText(ui::StretchedNode("text", b), label, 44);
}

}  // namespace

GameObject* BuildAdTestPanel() {
    GameObject* root = ui::StretchedNode(kAdTestPanelName, nullptr);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kAdTestPanelSortingOrder;
    ui::UseExpandingCanvas(canvas);
    // Created before the label and the buttons, because the label is stored in its `text` and each
    // button binds to it.
    auto* testing = root->AddComponent<vsdk::AdTesting>();

    // Below the level label (top 200 units), above the board's middle.
    engine::Image* background =
        ui::ImageNode("panel", root, {0.5f, 1}, {0, -240}, {1000, 520}, "panel", true);
    background->color = {1, 1, 1, 0.92f};
    GameObject* panel = &background->gameObject();

    GameObject* labelBox = ui::Node("label", panel, {0.5f, 0.5f}, {0, 180}, {940, 100});
    testing->text = ui::AddText(ui::StretchedNode("text", labelBox), "Ad Testing", 52);

    // Offsets of 235 either side of the middle with a width of 440 give columns from -455 to -15
    // and from 15 to 455, a gap of 30. The rows at 40 and -120 with a height of 130 leave the same
    // gap.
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
