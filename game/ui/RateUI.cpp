// The rating dialog's stars, its submit and its pop in and out.
#include "game/ui/RateUI.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/data/GameDefine.h"
#include "game/ui/InAppReviewManager.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {
// Drives the dialog from its pop-in on Start, through star choice and submit, to a shrink that
// destroys it. Closing goes through Hide, and the object stays alive until that tween completes.
constexpr float kTweenSeconds = 0.3f;
}

void RateUI::Awake() {
    ClaimInstance();
}

void RateUI::Start() {
    Show();
}

void RateUI::Show() {
    transform().localScale = engine::Vector3(0);
    engine::Tween::Scale(transform(), engine::Vector3(1), kTweenSeconds)
        .SetEase(engine::Ease::OutBack);
    engine::PlayerPrefs::SetInt(GameDefine::is_show_rate, 1);
}

void RateUI::OnClickStar(int star) {
    // Also switches stars off, so a lower second choice works: 3 lights indices 0 to 2 and clears
    // 3 and 4.
    for (size_t i = 0; i < liStar.size(); ++i)
        if (liStar[i]) liStar[i]->SetActive(static_cast<int>(i) < star);
    starSelect = star;
}

void RateUI::Submit() {
    // The review routine runs on the manager's object, so destroying this dialog does not end it.
    if (starSelect > 4 && InAppReviewManager::instance)
        InAppReviewManager::instance->RequestInAppReview();
    Close();
}

void RateUI::Close() {
    Hide();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void RateUI::Hide() {
    engine::GameObject* self = &gameObject();
    engine::Tween::Scale(transform(), engine::Vector3(0), kTweenSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([self] { engine::Destroy(self); });
}

}  // namespace game
