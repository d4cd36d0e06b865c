// The new-card popup's locked view, reveal on a watched advertisement, and flight back to the
// HUD's card icon.
#include "game/ui/NewCardUI.h"

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GlobalConfig.h"
#include "game/data/Util.h"
#include "game/ui/CardUI.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

// Shows a card in three stages: Init fills a masked view from a copy of the card and pops it in, a
// watched advertisement unlocks the card and Reveal swaps in the real values, and Hide shrinks the
// popup into the card icon and destroys it. The popup offers one close button at a time, the first
// growing in after a delay and the second replacing it on reveal.
constexpr float kPop = 0.3f;
constexpr float kCloseGrow = 0.15f;

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void NewCardUI::Init(const Card& shown) {
    card = shown;
    SetText(title, card.type == CharacterType::CHARACTER ? "NEW WARRIOR" : "NEW DINOSAUR");
    SetText(cardName, "?");
    if (iconActive) iconActive->sprite = card.lockSprite;
    SetText(textHp, "?");
    SetText(textAtk, "?");
    Show();
}

void NewCardUI::Show() {
    transform().localScale = engine::Vector3(0);
    engine::Tween::Scale(transform(), engine::Vector3(1), kPop);
    if (!btnClose) return;
    btnClose->transform().localScale = engine::Vector3(0);
    // The button is looked up again when the delay ends, because it may have been destroyed in the
    // meantime.
    engine::Ref<engine::GameObject> close(btnClose);
    StartRoutine(ActionDelay(
        [close] {
            if (close) engine::Tween::Scale(close->transform(), engine::Vector3(1), kCloseGrow);
        },
        kCloseDelay));
}

engine::Routine NewCardUI::ActionDelay(std::function<void()> action, float delay) {
    co_await engine::WaitSeconds(delay);
    if (action) action();
}

void NewCardUI::OnClickUnlock() {
    int level = GlobalConfig::LvOrFirst() + 1;
    // Type and id are copied out so that the reward can be stored even if the popup is gone when
    // the advertisement ends; only the reveal needs the popup itself.
    CharacterType type = card.type;
    int id = card.id;
    engine::Ref<NewCardUI> self(this);
    vsdk::AdsManager::Instance()->ShowRewardedAd(
        [self, type, id] {
            Util::SetUnlock(type, id);
            if (self) self->Reveal();
        },
        nullptr, level, vsdk::LevelDifficulty::Normal, "");
}

void NewCardUI::Reveal() {
    SetText(cardName, card.name);
    if (iconActive) iconActive->sprite = card.activeSprite;
    SetText(textHp, Util::ConvertNumber(static_cast<float>(card.hp)));
    SetText(textAtk, Util::ConvertNumber(static_cast<float>(card.atk)));
    if (efxCoin) efxCoin->Play();
    if (btnUnlock) btnUnlock->SetActive(false);
    // If the delayed growth of this button is still pending, it will only change the scale of an
    // inactive object.
    if (btnClose) btnClose->SetActive(false);
    if (btnCloseEnd) btnCloseEnd->SetActive(true);
}

void NewCardUI::OnClickClose() {
    Hide();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void NewCardUI::Hide() {
    if (bg) bg->SetActive(false);
    // Must come before the two closing tweens below, which belong to the same object and would
    // otherwise be killed with the pop-in.
    engine::Tween::KillAll(gameObject());  // the pop-in, if still running
    engine::Component* icon = UIController::CardIconOrNull();
    if (auto* rect = GetComponent<engine::RectTransform>())
        MoveAnchored(*rect, AnchoredPositionAt(*rect, CanvasPointOf(icon)), kPop);
    engine::GameObject* popup = &gameObject();
    // Shrinking and flying both take kPop seconds, so the icon's animation plays as the popup
    // arrives, just before it is destroyed.
    engine::Tween::Scale(transform(), engine::Vector3(0), kPop).OnComplete([popup] {
        UIController::PlayCardIconAnim();
        engine::Destroy(popup);
    });
}

}  // namespace game
