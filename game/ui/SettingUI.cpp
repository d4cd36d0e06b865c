// The settings dialog's switch and its flight from and back into the settings icon.
#include "game/ui/SettingUI.h"

#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GlobalConfig.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

constexpr float kTweenSeconds = 0.3f;

// The anchored position at which `rect`'s pivot sits on the settings icon's pivot; none when
// the HUD has no icon laid out in the same canvas.
std::optional<engine::Vector2> IconAnchoredPosition(engine::RectTransform& rect) {
    UIController* ui = UIController::instance;
    if (!ui || !ui->settingIcon) return std::nullopt;
    auto* icon = ui->settingIcon->gameObject().GetComponent<engine::RectTransform>();
    if (!icon) return std::nullopt;
    engine::Vector2 saved = rect.anchoredPosition;
    rect.anchoredPosition = {0, 0};
    engine::Vector2 origin = rect.WorldPivot();
    rect.anchoredPosition = saved;
    engine::Vector2 scale = rect.ParentCanvasScale();
    if (scale.x == 0 || scale.y == 0) return std::nullopt;
    return (icon->WorldPivot() - origin) / scale;
}

// Moves `rect`'s anchored position from where it is to `to` over the dialog's tween time.
void MoveAnchored(engine::RectTransform& rect, engine::Vector2 to) {
    engine::Vector2 from = rect.anchoredPosition;
    engine::RectTransform* r = &rect;  // the tween dies with the object, and the rect with it
    engine::Tween::Value(rect.gameObject(), 0.f, 1.f, kTweenSeconds,
                         [r, from, to](float t) { r->anchoredPosition = from + (to - from) * t; });
}

}  // namespace

void SettingUI::Awake() {
    ClaimInstance();
}

void SettingUI::Start() {
    UpdateSoundUI();
    Show();
}

void SettingUI::Show() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        if (auto at = IconAnchoredPosition(*rect)) rect->anchoredPosition = *at;
        MoveAnchored(*rect, {0, 0});
    }
    transform().localScale = engine::Vector3(0);
    engine::Tween::Scale(transform(), engine::Vector3(1), kTweenSeconds)
        .SetEase(engine::Ease::OutBack);
}

void SettingUI::UpdateSoundUI() {
    bool on = GlobalConfig::SoundOn();
    if (soundOnState) soundOnState->SetActive(on);
    if (soundOffState) soundOffState->SetActive(!on);
}

void SettingUI::OnClickSwitchSound() {
    if (GlobalConfig* config = GlobalConfig::instance) {
        if (config->isTurnOnSound)
            config->TurnOffSound();
        else
            config->TurnOnSound();
    }
    UpdateSoundUI();
    // After the switch: heard when sound has just come on, silent when it has just gone off.
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void SettingUI::Close() {
    Hide();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void SettingUI::Hide() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        if (auto at = IconAnchoredPosition(*rect)) MoveAnchored(*rect, *at);
    engine::GameObject* self = &gameObject();
    engine::Tween::Scale(transform(), engine::Vector3(0), kTweenSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([self] { engine::Destroy(self); });
}

}  // namespace game
