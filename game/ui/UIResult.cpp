// The result screen: payout at once, the turning arrow's bonus for a rewarded advertisement,
// and the way out to the next (or the same) level.
#include "game/ui/UIResult.h"

#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/data/TuningRanges.h"
#include "game/data/Util.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

constexpr float kClaimWait = 1;
constexpr float kNoThankPop = 0.15f;

// Level number handed to both advertisement calls, one above the index from GlobalConfig.
int AdLevel() {
    return GlobalConfig::LvOrFirst() + 1;
}

// Capped so the way out always shows within seconds, whatever the field was set to.
float TimeDelayNoThank() {
    float delay = RemoteConfig::Tuning().TimeDelayNoThank;
    return static_cast<float>(
        ClampToTuningRange("TimeDelayNoThank", delay, RemoteTuning::Defaults().TimeDelayNoThank));
}

void SetActive(engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

void UIResult::Update() {
    RotateArrow();
}

void UIResult::Show() {
    vsdk::AdsManager::Instance()->RequestInterstitialAd(nullptr, nullptr, AdLevel(),
                                                        vsdk::LevelDifficulty::Normal, "");
    BattleManager* bm = BattleManager::instance;
    // Without a battle manager the showing counts as a defeat and earns zero coins.
    isWin = bm && bm->result == GAME_RESULT::WIN;
    SetActive(victoryTitle, isWin);
    SetActive(defeatTitle, !isWin);
    isClaim = false;
    isLeaving = false;
    // Show clears isClaim and isLeaving, so those flags alone cannot tell a late reward of an
    // earlier showing from a current one. The number can, because OnClickClaim captures it.
    ++showing;
    // NaN equals nothing, itself included, so the comparison in UpdateCoinClaim fails to match and
    // the text is written even if the bonus is the same as last time.
    shownBonus_ = std::numeric_limits<float>::quiet_NaN();  // the first frame writes it
    const RemoteTuning& tuning = RemoteConfig::Tuning();
    float earned = bm ? bm->coinEarn : 0;
    coinEarn = earned * (isWin ? tuning.winBonusCoin : tuning.loseBonusCoin);
    if (textCoinEarn) textCoinEarn->text = Util::ConvertNumber(coinEarn);
    if (btnNoThank) btnNoThank->gameObject().SetActive(false);
    StartRoutine(ShowBtnNoThank());
    // The base payout enters the balance here, whichever way the player leaves, so CClaim later
    // adds the bonus alone.
    if (GlobalConfig::instance) GlobalConfig::instance->UpdateCoin(coinEarn);
    SetActive(btnClaim, true);
    if (textLvComplete) {
        textLvComplete->gameObject().SetActive(isWin);
        textLvComplete->text =
            "Level Completed Bonus x" + engine::FormatGeneral(tuning.winBonusCoin);
    }
}

void UIResult::RotateArrow() {
    if (isClaim || !arrowHook) return;
    // At 150 degrees per second a full turn takes 2.4 seconds; a frame of 0.02 seconds turns the
    // arrow 3 degrees.
    arrowHook->localRotation =
        arrowHook->localRotation * engine::Euler(0, 0, -kArrowSpeed * engine::Time::deltaTime());
    UpdateCoinClaim();
}

void UIResult::UpdateCoinClaim() {
    if (!arrowHook) return;
    float z = arrowHook->localEulerAngles().z;
    // Brings the angle into the -360..0 range the sectors use: 315 becomes -45, which a sector
    // centred on -45 accepts, as it spans -67.5 to -23. Zero stays zero.
    if (z > 0) z -= 360;
    for (const XBonus& sector : liXBonus) {
        if (!sector.Contains(z)) continue;
        // When the arrow is in a gap between sectors this line is not reached, and the bonus of
        // the last sector stays in force.
        coinBonus = coinEarn * static_cast<float>(sector.x);
        // Written when the sector under the arrow changes, not every frame it turns.
        if (textCoinClaim && !(coinBonus == shownBonus_)) {
            textCoinClaim->text = Util::ConvertNumber(coinBonus);
            shownBonus_ = coinBonus;
        }
        return;
    }
}

void UIResult::OnClickClaim() {
    if (isClaim || isLeaving) return;
    // The screen may be destroyed while the advertisement runs, so the callback holds a Ref and
    // tests it instead of using this.
    engine::Ref<UIResult> self(this);
    int shown = showing;
    vsdk::AdsManager::Instance()->ShowRewardedAd(
        [self, shown] {
            UIResult* screen = self.get();
            // A reward for an earlier showing, or one arriving after no thanks, pays nothing.
            if (!screen || screen->showing != shown || screen->isClaim || screen->isLeaving ||
                !screen->gameObject().activeInHierarchy())
                return;
            screen->StartRoutine(screen->CClaim());
        },
        nullptr, AdLevel(), vsdk::LevelDifficulty::Normal, "");
}

engine::Routine UIResult::CClaim() {
    // Stops the arrow, so the bonus shown now is still the one paid after the wait. isLeaving
    // shuts out the no-thanks button meanwhile.
    isClaim = true;
    isLeaving = true;
    SetActive(btnClaim, false);
    SetActive(btnNoThanks, false);
    if (efxCollectCoin) efxCollectCoin->Play();
    if (SoundManager::instance) SoundManager::instance->PlayCoin();
    // Shows the total although only the bonus is still to be paid: 300 earned under a x3 sector
    // gives a bonus of 900 and a text for 1200.
    if (textCoinEarn) textCoinEarn->text = Util::ConvertNumber(coinEarn + coinBonus);
    co_await engine::WaitSeconds(kClaimWait);
    if (GlobalConfig::instance) GlobalConfig::instance->UpdateCoin(coinBonus);
    if (BattleManager::instance) BattleManager::instance->UpdateCoin();
    Leave();
}

engine::Routine UIResult::ShowBtnNoThank() {
    co_await engine::WaitSeconds(TimeDelayNoThank());
    if (!btnNoThank) co_return;
    btnNoThank->gameObject().SetActive(true);
    btnNoThank->localScale = {0, 0, 0};
    engine::Tween::Scale(*btnNoThank, {1, 1, 1}, kNoThankPop);
}

void UIResult::OnClickNoThank() {
    // A second press, or one during a claim's wait, would otherwise move the level on twice.
    if (isLeaving) return;
    isLeaving = true;
    Leave();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

// Has no guard of its own: both callers set isLeaving first. The choice rests on isWin as Show
// stored it, not on the manager's present result.
void UIResult::Leave() {
    if (BattleManager* bm = BattleManager::instance) {
        if (isWin)
            bm->NextLevel();
        else
            bm->ReloadLevel();
    }
    if (UIController::instance) UIController::instance->HideUIResult();
}

}  // namespace game
