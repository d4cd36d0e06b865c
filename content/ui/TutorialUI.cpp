// The tutorial overlay: layout for the 1080x1920 portrait canvas and the hands' pulse.
#include "content/ui/TutorialUI.h"
#include "content/ui/SafeArea.h"

#include <string>

#include "content/ui/UiBuild.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Tutorial.h"
#include "game/ui/UIController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr int kSortingOrder = 20;  // above the HUD and the dialogs it opens
constexpr float kHandSize = 200;
constexpr float kPulseSeconds = 0.4f;

// Keeps a pointing hand beating gently while it shows.
class TutorialHand : public engine::Component {
public:
    void OnEnable() override {
        transform().localScale = Vector3(1, 1, 1);
        Grow();
    }
    void OnDisable() override { engine::Tween::KillAll(gameObject()); }

private:
    void Grow() {
        engine::Tween::Scale(transform(), Vector3(1.15f, 1.15f, 1), kPulseSeconds)
            .OnComplete([this] { Shrink(); });
    }
    void Shrink() {
        engine::Tween::Scale(transform(), Vector3(1, 1, 1), kPulseSeconds).OnComplete([this] {
            Grow();
        });
    }
};

// A hand over the top edge of the button, pointing down at it, moved to the button's outer
// side so that it keeps clear of the Fight button between the two buy buttons. The buttons are
// laid out on nodes that stretch over the HUD canvas, so the button's anchor and offsets place
// the hand on this canvas too; without the button the hand sits where the HUD's buy row is.
GameObject* HandNode(const char* name, GameObject* parent, GameObject* button, Vector2 fallback) {
    Vector2 anchor{0.5f, 0};
    Vector2 at = fallback;
    if (auto* target = button ? button->GetComponent<engine::RectTransform>() : nullptr) {
        anchor = target->anchorMin;
        Vector2 centre =
            target->anchoredPosition + (Vector2(0.5f, 0.5f) - target->pivot) * target->sizeDelta;
        float outward = centre.x < 0 ? -kHandSize * 0.2f : kHandSize * 0.2f;
        at = centre + Vector2(outward, target->sizeDelta.y * 0.5f + kHandSize * 0.5f - 40);
    }
    GameObject* hand = ui::Node(name, parent, anchor, at, {kHandSize, kHandSize});
    ui::AddImage(hand, "icon_hand");
    hand->AddComponent<TutorialHand>();
    hand->SetActive(false);
    return hand;
}

GameObject* InstructionPanel(const char* name, GameObject* parent, const char* title,
                             const char* line) {
    const Vector2 centre{0.5f, 0.5f};
    GameObject* panel = ui::AddDialogPanel(parent,
                                           {.size = {880, 420},
                                            .title = title,
                                            .titleBox = {860, 110},
                                            .titleSize = 64,
                                            .headerHeight = 120,
                                            .modal = false},
                                           name)
                            .panel;
    ui::TextNode("text", panel, centre, {0, -40}, {840, 200}, 48, line);
    ui::TextNode("hint", panel, centre, {0, -160}, {840, 70}, 40, "TAP TO CONTINUE");
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildTutorialUI(GameObject* board) {
    game::Tutorial* tutorial = board->GetComponentInChildren<game::Tutorial>(true);
    game::UIController* ui = board->GetComponentInChildren<game::UIController>(true);
    if (!tutorial) return;

    GameObject* root = ui::StretchedNode("TutorialCanvas", board);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    ui::UseExpandingCanvas(canvas);

    GameObject* blocker = ui::BackdropNode("blockBG", root);
    ui::AddImage(blocker, "blocker", true);
    blocker->SetActive(false);

    tutorial->blockBG = blocker;
    tutorial->handStep1 =
        HandNode("handStep1", root, ui ? ui->btnSpawnCharCoin : nullptr, Vector2(370, 410));
    tutorial->handStep2 =
        HandNode("handStep2", root, ui ? ui->btnSpawnDinoCoin : nullptr, Vector2(-370, 410));
    tutorial->tutStep1 =
        InstructionPanel("tutStep1", root, "WARRIORS",
                         "Buy warriors, then drop one on an equal unit to merge them.");
    tutorial->tutStep2 =
        InstructionPanel("tutStep2", root, "DINOSAURS",
                         "Dinosaurs charge into melee. Merge them to make them stronger!");
}

}  // namespace content
