// The consent dialog's answer, stored only once its closing tween has ended.
#include "game/ui/RequestDataUI.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"

namespace game {

namespace {
constexpr float kTweenSeconds = 0.3f;
}

void RequestDataUI::Start() {
    Show();
}

void RequestDataUI::Show() {
    transform().localScale = engine::Vector3(0);
    engine::Tween::Scale(transform(), engine::Vector3(1), kTweenSeconds)
        .SetEase(engine::Ease::OutBack);
    engine::PlayerPrefs::SetInt(GameDefine::is_show_request_data, 1);
}

void RequestDataUI::OnClickYes() {
    Hide(1);
}

void RequestDataUI::OnClickNo() {
    Hide(0);
}

void RequestDataUI::Close(int consent) {
    Hide(consent);
}

void RequestDataUI::Hide(int consent) {
    engine::GameObject* self = &gameObject();
    // The tween is dropped without its callback if the dialog goes first: nothing is stored.
    engine::Tween::Scale(transform(), engine::Vector3(0), kTweenSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([self, consent] {
            engine::PlayerPrefs::SetInt(GameDefine::irc_consent, consent);
            engine::PlayerPrefs::SetInt(GameDefine::is_cache_irc_consent, 1);
            if (GlobalConfig::instance) GlobalConfig::instance->isCacheIrcConsent = true;
            engine::Destroy(self);
        });
}

}  // namespace game
