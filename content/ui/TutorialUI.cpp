// The tutorial overlay: layout for the 1080x1920 portrait canvas and the hands' pulse.
#include "content/ui/TutorialUI.h"
#include "content/ui/SafeArea.h"

#include <string>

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

GameObject* Node(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent ? &parent->transform() : nullptr);
}

engine::RectTransform* Rect(GameObject* o, Vector2 anchor, Vector2 at, Vector2 size) {
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorsAndPivot(anchor);
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

engine::Image* Picture(GameObject* o, const char* sprite, bool blocksTouches) {
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = blocksTouches;
    return image;
}

void Label(GameObject* parent, const char* name, Vector2 at, Vector2 size, float fontSize,
           const std::string& text, const char* font) {
    GameObject* o = Node(name, parent);
    Rect(o, {0.5f, 0.5f}, at, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->outline = true;
    t->font = font;
    t->raycastTarget = false;
}

// A hand over the top edge of the button, pointing down at it, moved to the button's outer
// side so that it keeps clear of the Fight button between the two buy buttons. The buttons are
// laid out on nodes that stretch over the HUD canvas, so the button's anchor and offsets place
// the hand on this canvas too; without the button the hand sits where the HUD's buy row is.
GameObject* Hand(const char* name, GameObject* parent, GameObject* button, Vector2 fallback) {
    GameObject* hand = Node(name, parent);
    Vector2 anchor{0.5f, 0};
    Vector2 at = fallback;
    if (auto* target = button ? button->GetComponent<engine::RectTransform>() : nullptr) {
        anchor = target->anchorMin;
        Vector2 centre =
            target->anchoredPosition + (Vector2(0.5f, 0.5f) - target->pivot) * target->sizeDelta;
        float outward = centre.x < 0 ? -kHandSize * 0.2f : kHandSize * 0.2f;
        at = centre + Vector2(outward, target->sizeDelta.y * 0.5f + kHandSize * 0.5f - 40);
    }
    Rect(hand, anchor, at, {kHandSize, kHandSize});
    Picture(hand, "icon_hand", false);
    hand->AddComponent<TutorialHand>();
    hand->SetActive(false);
    return hand;
}

GameObject* InstructionPanel(const char* name, GameObject* parent, const char* title,
                             const char* line) {
    GameObject* panel = Node(name, parent);
    Rect(panel, {0.5f, 0.5f}, {0, 0}, {880, 420});
    Picture(panel, "panel", false);
    GameObject* header = Node("header", panel);
    Rect(header, {0.5f, 1}, {0, 0}, {880, 120});
    Picture(header, "panel_header", false);
    Label(header, "title", {0, 0}, {860, 110}, 64, title, "title");
    Label(panel, "text", {0, -40}, {840, 200}, 48, line, "hud");
    Label(panel, "hint", {0, -160}, {840, 70}, 40, "TAP TO CONTINUE", "hud");
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildTutorialUI(GameObject* board) {
    game::Tutorial* tutorial = board->GetComponentInChildren<game::Tutorial>(true);
    game::UIController* ui = board->GetComponentInChildren<game::UIController>(true);
    if (!tutorial) return;

    GameObject* root = Node("TutorialCanvas", board);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    ui::UseExpandingCanvas(canvas);

    GameObject* blocker = Node("blockBG", root);
    blocker->AddComponent<engine::RectTransform>()->Stretch();
    Picture(blocker, "blocker", true);
    blocker->SetActive(false);

    tutorial->blockBG = blocker;
    tutorial->handStep1 =
        Hand("handStep1", root, ui ? ui->btnSpawnCharCoin : nullptr, Vector2(370, 410));
    tutorial->handStep2 =
        Hand("handStep2", root, ui ? ui->btnSpawnDinoCoin : nullptr, Vector2(-370, 410));
    tutorial->tutStep1 =
        InstructionPanel("tutStep1", root, "WARRIORS",
                         "Buy warriors, then drop one on an equal unit to merge them.");
    tutorial->tutStep2 =
        InstructionPanel("tutStep2", root, "DINOSAURS",
                         "Dinosaurs charge into melee. Merge them to make them stronger!");
}

}  // namespace content
