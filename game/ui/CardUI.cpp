// The card collection's lists, tabs and flight.
#include "game/ui/CardUI.h"

#include <cassert>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/data/GlobalConfig.h"
#include "game/ui/CardItem.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

// Fills two card lists from GlobalConfig, shows one page at a time and flies the dialog by running
// a position tween and a scale tween side by side for the same duration. Start builds the lists
// and then calls Show; Hide runs the flight backwards and destroys the object at its end. The free
// functions turn canvas points into anchored positions, which is what lets the flight begin and
// end on an icon elsewhere in the layout.
constexpr float kFlight = 0.3f;

// Appends one entry per card and removes none, so a second call for the same container would list
// the cards twice. Each entry is filled before it is activated.
void BuildList(CardUI& ui, const std::vector<Card>& cards, engine::RectTransform* container) {
    if (!container) return;
    assert(ui.cardItemPrefab && "CardUI needs its entry template");
    for (const Card& card : cards) {
        engine::GameObject* entry = ui.cardItemPrefab(&container->transform());
        if (!entry) continue;
        if (auto* item = entry->GetComponent<CardItem>()) item->Init(card);
        entry->SetActive(true);
    }
    container->anchoredPosition = {0, 0};
}

void ZeroContainer(engine::RectTransform* container) {
    if (container) container->anchoredPosition = {0, 0};
}

void PlayButton() {
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

}  // namespace

engine::Vector2 CanvasPointOf(const engine::Component* node) {
    if (!node) return {0, 0};
    if (auto* rect = node->GetComponent<engine::RectTransform>()) return rect->WorldPivot();
    engine::Vector3 p = node->transform().position();
    return {p.x, p.y};
}

// An anchored position is in the parent's units, so the canvas distance is divided by the parent's
// scale. With x at 10, the pivot at 100, the target at 300 and a scale of 2, the result is 10 +
// 200 / 2 = 110. An axis with scale 0 keeps its present value instead of dividing by zero.
engine::Vector2 AnchoredPositionAt(const engine::RectTransform& rect, engine::Vector2 canvasPoint) {
    engine::Vector2 scale = rect.ParentCanvasScale();
    engine::Vector2 delta = canvasPoint - rect.WorldPivot();
    return rect.anchoredPosition + engine::Vector2(scale.x != 0 ? delta.x / scale.x : 0,
                                                   scale.y != 0 ? delta.y / scale.y : 0);
}

// The start is read once, at the call, so a caller that wants another start must set it first.
// Moving from 40 to 0, t = 0.25 gives 30.
engine::TweenHandle MoveAnchored(engine::RectTransform& rect, engine::Vector2 to, float duration) {
    engine::Vector2 from = rect.anchoredPosition;
    engine::Ref<engine::RectTransform> target(&rect);
    return engine::Tween::Value(rect.gameObject(), 0.f, 1.f, duration, [target, from, to](float t) {
        if (target) target->anchoredPosition = from + (to - from) * t;
    });
}

void CardUI::Start() {
    Init();
    Show();
}

// Both lists are built here, so a later tab switch only toggles which page is active.
void CardUI::Init() {
    SwitchTab(true);
    InitDinoCard();
    InitCharCard();
}

void CardUI::InitDinoCard() {
    if (GlobalConfig::instance) BuildList(*this, GlobalConfig::instance->liDinoCard, dinoContainer);
}

void CardUI::InitCharCard() {
    if (GlobalConfig::instance) BuildList(*this, GlobalConfig::instance->liCharCard, charContainer);
}

void CardUI::SwitchTab(bool isDino) {
    if (tagDino) tagDino->SetActive(isDino);
    if (dinoCards) dinoCards->SetActive(isDino);
    if (tagChar) tagChar->SetActive(!isDino);
    if (charCards) charCards->SetActive(!isDino);
}

void CardUI::OnClickDinoTag() {
    SwitchTab(true);
    PlayButton();
}

void CardUI::OnClickCharTag() {
    SwitchTab(false);
    PlayButton();
}

void CardUI::Show() {
    engine::Transform& t = transform();
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // Placed on the icon before MoveAnchored, which takes the current position as its start.
        rect->anchoredPosition =
            AnchoredPositionAt(*rect, CanvasPointOf(UIController::CardIconOrNull()));
        MoveAnchored(*rect, {0, 0}, kFlight);
    }
    t.localScale = engine::Vector3(0);
    // Scrolling stays off during the flight, and the list is put back to its origin on each tween
    // update; OnComplete turns scrolling on again.
    if (dinoScroll) dinoScroll->vertical = false;
    ZeroContainer(dinoContainer);
    engine::Ref<CardUI> self(this);
    engine::Tween::Scale(t, engine::Vector3(1), kFlight)
        .OnUpdate([self] {
            if (self) ZeroContainer(self->dinoContainer);
        })
        .OnComplete([self] {
            if (!self) return;
            ZeroContainer(self->dinoContainer);
            if (self->dinoScroll) self->dinoScroll->vertical = true;
        });
}

void CardUI::OnClickClose() {
    Hide();
    PlayButton();
}

void CardUI::Hide() {
    // Must come before the new tweens: otherwise the fly-in would keep writing the same position
    // and scale.
    engine::Tween::KillAll(gameObject());  // the fly-in, if still running
    if (auto* rect = GetComponent<engine::RectTransform>())
        MoveAnchored(*rect,
                     AnchoredPositionAt(*rect, CanvasPointOf(UIController::CardIconOrNull())),
                     kFlight);
    engine::GameObject* dialog = &gameObject();
    engine::Tween::Scale(transform(), engine::Vector3(0), kFlight).OnComplete([dialog] {
        UIController::PlayCardIconAnim();
        engine::Destroy(dialog);
    });
}

}  // namespace game
