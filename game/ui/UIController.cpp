// The HUD: prices, buy buttons, Fight, the progress strip, the daily-gift countdown and the
// dialogs it opens under itself.
#include "game/ui/UIController.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/DateTime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "game/ui/DailyGift.h"
#include "game/ui/NewCardUI.h"
#include "game/ui/ProgressItem.h"
#include "game/ui/UIResult.h"
#include "game/units/SoundManager.h"
#include "vsdk/KitHooks.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

// The ally slot a dinosaur bought for coins takes on the second level, when it is free.
constexpr int kTutorialDinoSlot = 13;
constexpr float kResultTween = 0.25f;
constexpr float kNewCardDelay = 0.4f;

void SetActive(engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

void PlayButton() {
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void LoadCollapBanner() {
    vsdk::AdsManager::Instance()->LoadCollapBanner();
}

// The level passed is one above the saved level, so saved level 0 is reported as 1. No callback is
// given for the second argument; callers learn only of a reward.
void ShowRewardedAd(std::function<void()> onReward) {
    vsdk::AdsManager::Instance()->ShowRewardedAd(std::move(onReward), nullptr,
                                                 GlobalConfig::Get().GetLv() + 1,
                                                 vsdk::LevelDifficulty::Normal, "");
}

int DailyGiftMode() {
    return RemoteConfig::Tuning().DailyGiftMode;
}

std::string TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

}  // namespace

void UIController::Awake() {
    ClaimInstance();
    // The ads manager restarts the notice when no advertisement can be shown.
    vsdk::KitHooks::Current().restartAdsNotAvailableNotice = [] {
        // Looked up on each call instead of capturing this object, so the hook acts on whichever
        // HUD is current.
        UIController* ui = UIController::instance;
        if (!ui || !ui->animAdsNotAvailable) return;
        // Stopping first makes a notice that is still playing begin again.
        ui->animAdsNotAvailable->Stop();
        ui->animAdsNotAvailable->Play();
    };
}

void UIController::Start() {
    // The icon appears in mode 1 only, while the countdown and the ready state are skipped in mode
    // 0 only.
    if (dailyGiftIcon) dailyGiftIcon->gameObject().SetActive(DailyGiftMode() == 1);
    UpdateDailyGiftState();
}

void UIController::Update() {
    if (DailyGiftMode() == 0 || !countDownDailyGift) return;
    engine::DateTime now;
    if (!isDailyGiftReady) {
        // The clock is read only while no gift is ready. If the refresh below turns the gift
        // ready, the next branch returns before this time is used; if not, the refresh has stored
        // the new day, so it is not repeated every frame.
        now = engine::DeviceClock::Now();
        // Midnight brings the next gift: the countdown turns to READY instead of starting over.
        if (now.Date() != dailyGiftStateDay_) UpdateDailyGiftState();
    }
    // Written only when what it shows changes: once a second, not every frame.
    if (isDailyGiftReady) {
        if (shownCountdown_ != kCountdownReady) countDownDailyGift->text = "READY";
        shownCountdown_ = kCountdownReady;
        return;
    }
    // Seconds left until 23:59:59, used as the key for what is on display. At 21:15:30 this is 2 *
    // 3600 + 44 * 60 + 29 = 9869, shown as 02 : 44 : 29; the last second of the day shows zeros.
    int shown = (23 - now.Hour()) * 3600 + (59 - now.Minute()) * 60 + (59 - now.Second());
    if (shown == shownCountdown_) return;
    shownCountdown_ = shown;
    countDownDailyGift->text = TwoDigits(23 - now.Hour()) + " : " + TwoDigits(59 - now.Minute()) +
                               " : " + TwoDigits(59 - now.Second());
}

void UIController::OnDestroy() {
    // Only the current HUD clears the hook; one that has been replaced leaves it alone, since it
    // may now belong to its successor.
    if (instance == this) vsdk::KitHooks::Current().restartAdsNotAvailableNotice = nullptr;
    SingleInstance::OnDestroy();
}

void UIController::PlayCardIconAnim() {
    if (instance && instance->btnCardAnim) instance->btnCardAnim->Play();
}

void UIController::UpdateTextCoin(float coin) {
    if (textCoin) textCoin->text = Util::ConvertNumber(coin);
}

void UIController::ShowPrices() {
    if (textDinoPrice) textDinoPrice->text = Util::ConvertNumber(dinoPrice);
    if (textCharPrice) textCharPrice->text = Util::ConvertNumber(charPrice);
}

// Raises both prices to follow the player's coins while keeping their proportion. The target t is
// a third of coins times the ratio, rounded down, and becomes the dearer price. With prices 100
// and 80, 900 coins and ratio 1, t is 300, so the prices become 300 and floor(80 * 3) = 240.
// Prices never drop here: a target not above the dearer one leaves both as stored.
void UIController::UpdateCardPrice() {
    GlobalConfig& config = GlobalConfig::Get();
    float d = config.GetDinoPrice();
    float c = config.GetCharPrice();
    float coins = config.GetCoin();
    float m = d > c ? d : c;
    float ratio = RemoteConfig::Tuning().CoinSpawnRatio;
    float t = engine::Mathf::Floor(coins * ratio / 3.f);
    // Written as a negation so that a target that is not a number also keeps the stored prices.
    if (!(t > m)) {
        dinoPrice = d;
        charPrice = c;
    } else if (d == m) {
        dinoPrice = t;
        charPrice = engine::Mathf::Floor(c * (t / d));
    } else {
        charPrice = t;
        dinoPrice = engine::Mathf::Floor(d * (t / c));
    }
    ShowPrices();
    // Saved as well as shown, because IncreaseCardPrice starts from the stored price, not from the
    // member.
    config.SetDinoPrice(dinoPrice);
    config.SetCharPrice(charPrice);
}

// Raises one kind's price by a tenth after a coin purchase, rounded down: 155 becomes 170. The
// other kind keeps its price, so the proportion between the two shifts with each purchase until
// UpdateCardPrice scales them together.
void UIController::IncreaseCardPrice(bool isDino) {
    GlobalConfig& config = GlobalConfig::Get();
    float stored = isDino ? config.GetDinoPrice() : config.GetCharPrice();
    float price = engine::Mathf::Floor(stored * 1.1f);
    if (isDino) {
        dinoPrice = price;
        config.SetDinoPrice(price);
    } else {
        charPrice = price;
        config.SetCharPrice(price);
    }
    ShowPrices();
}

void UIController::UpdateBtnSpawnState() {
    GlobalConfig& config = GlobalConfig::Get();
    float coins = config.GetCoin();
    // Comparisons with a value that is not a number are all false and would hide all four buttons;
    // an infinite balance would offer coin purchases. Both cases offer the advertisement buttons
    // instead, and the level rules below are not applied.
    if (!std::isfinite(coins)) {
        SetActive(btnSpawnDinoAds, true);
        SetActive(btnSpawnCharAds, true);
        SetActive(btnSpawnDinoCoin, false);
        SetActive(btnSpawnCharCoin, false);
        return;
    }
    // For each kind exactly one button shows: coins equal to the price bring up the coin button,
    // anything less the advertisement one.
    SetActive(btnSpawnDinoAds, coins < dinoPrice);
    SetActive(btnSpawnCharAds, coins < charPrice);
    SetActive(btnSpawnCharCoin, coins >= charPrice);
    SetActive(btnSpawnDinoCoin, coins >= dinoPrice);
    int level = config.GetLv();
    // Applied after the price rules so that it overrides them: saved level 0 offers characters
    // only and saved level 1 dinosaurs only, whatever the balance.
    if (level == 0) {
        SetActive(btnSpawnDinoAds, false);
        SetActive(btnSpawnDinoCoin, false);
    } else if (level == 1) {
        SetActive(btnSpawnCharAds, false);
        SetActive(btnSpawnCharCoin, false);
    }
}

void UIController::OnClickSpawnCharacterCoin() {
    BattleManager& bm = BattleManager::Get();
    int pos = bm.GetRandomPosIndex();
    // Without a free slot nothing is spawned, charged or made dearer.
    if (pos == -1) return;
    bm.SpawnRandomCharacter(pos, 1);
    SoundManager::VibrateIfSoundOn(SoundManager::kBuzzPurchase);
    // The charge must come before IncreaseCardPrice, which overwrites charPrice with the price of
    // the next purchase. The buttons are refreshed last because they depend on both the new
    // balance and the new price.
    GlobalConfig::Get().UpdateCoin(-charPrice);
    bm.UpdateCoin();
    IncreaseCardPrice(false);
    UpdateBtnSpawnState();
}

void UIController::OnClickSpawnDinoCoin() {
    BattleManager& bm = BattleManager::Get();
    int pos = bm.GetRandomPosIndex();
    // The size is tested before the slot is read, so a shorter ally list simply keeps the random
    // position. An occupied slot keeps it too.
    if (GlobalConfig::Get().GetLv() == 1 &&
        kTutorialDinoSlot < static_cast<int>(bm.liAllyPosObj.size()) &&
        !bm.liAllyPosObj[kTutorialDinoSlot])
        pos = kTutorialDinoSlot;
    if (pos == -1) return;
    bm.SpawnRandomDino(pos, 1);
    SoundManager::VibrateIfSoundOn(SoundManager::kBuzzPurchase);
    GlobalConfig::Get().UpdateCoin(-dinoPrice);
    bm.UpdateCoin();
    IncreaseCardPrice(true);
    UpdateBtnSpawnState();
}

void UIController::OnClickSpawnCharacterAds() {
    // The slot is chosen before the advertisement, so a full board never makes the player watch
    // one for nothing. This path charges no coins and leaves the price alone.
    int pos = BattleManager::Get().GetRandomPosIndex();
    if (pos == -1) return;
    ShowRewardedAd([pos] {
        // The battle manager is looked up again here, as it may have gone by the time the reward
        // arrives.
        if (BattleManager::instance) BattleManager::instance->SpawnRandomCharacter(pos, 1);
    });
}

void UIController::OnClickSpawnDinoAds() {
    int pos = BattleManager::Get().GetRandomPosIndex();
    if (pos == -1) return;
    ShowRewardedAd([pos] {
        if (BattleManager::instance) BattleManager::instance->SpawnRandomDino(pos, 1);
    });
}

void UIController::OnClickFight() {
    SetActive(uiPrepare, false);
    BattleManager& bm = BattleManager::Get();
    // From this point ShowDailyGiftUI refuses to open its dialog, since it tests for this state.
    bm.state = G_STATE::BATTLE;
    bm.ActiveObjCol();
    SetActive(bm.grid, false);
    bm.ActiveBattle();
    PlayButton();
}

void UIController::UpdateProgressItem() {
    // A negative saved level shows the first block, as it plays the first level; 64 bits keep
    // the block's last entries from overflowing near the largest int.
    long long level = engine::Mathf::Max(GlobalConfig::Get().GetLv(), 0);
    // The strip shows the block of ten that holds the level. Saved level 23 gives k = 3 and b =
    // 20, so item 0 stands for level 20 and items 0 to 3 are filled. If the table has only 22
    // levels, just items 0 and 1 are filled.
    long long k = level % 10;
    long long b = level - k;
    const std::vector<LvData>& levels = RemoteConfig::Levels();
    int count = static_cast<int>(levels.size());
    for (int i = 0; i < static_cast<int>(liProgressItem.size()); ++i) {
        ProgressItem* item = liProgressItem[i];
        if (!item) continue;
        // Both icons are cleared first, so a position past the table's end, or one with any other
        // lvInfo, shows neither.
        SetActive(item->battleIcon, false);
        SetActive(item->bossIcon, false);
        long long j = b + i;
        bool inTable = j < count;
        if (inTable) {
            int info = levels[static_cast<size_t>(j)].lvInfo;
            if (info == 2) SetActive(item->bossIcon, true);
            if (info == 1) SetActive(item->battleIcon, true);
        }
        if (item->image) item->image->SetEnabled(i <= k && inTable);
    }
}

void UIController::ShowUIResult() {
    if (!uiResult) return;  // a scene without a result screen (a battle test)
    engine::Transform& t = uiResult->transform();
    // Set before the object is activated, so the screen does not appear at full size ahead of its
    // tween.
    t.localScale = {0, 0, 0};
    uiResult->gameObject().SetActive(true);
    engine::Tween::Scale(t, {1, 1, 1}, kResultTween);
    uiResult->Show();
    LoadCollapBanner();
}

void UIController::HideUIResult() {
    if (!uiResult) return;
    // The result screen is switched off rather than destroyed, because ShowUIResult uses the same
    // object again. It stays active until it has finished shrinking.
    engine::GameObject* screen = &uiResult->gameObject();
    engine::Tween::Scale(uiResult->transform(), {0, 0, 0}, kResultTween).OnComplete([screen] {
        screen->SetActive(false);
    });
    UpdateDailyGiftState();
}

// Creates a dialog under the HUD as its last child, on top of its siblings. Returns null after
// logging when the template is missing, or when instantiation yields nothing, so callers that go
// on to use the dialog must test the result.
engine::GameObject* UIController::OpenDialog(const std::string& name) {
    std::string path = GameDefine::prefabPath + name;
    if (!engine::Resources::HasTemplate(path)) {
        engine::Log::Error("HUD: no dialog template " + path);
        return nullptr;
    }
    engine::GameObject* dialog = engine::Resources::Instantiate(path, &transform());
    if (!dialog) return nullptr;
    dialog->transform().SetAsLastSibling();
    dialog->SetActive(true);
    return dialog;
}

void UIController::ShowUICard() {
    OpenDialog(GameDefine::cardUI);
    PlayButton();
    LoadCollapBanner();
}

void UIController::ShowSettingUI() {
    OpenDialog(GameDefine::settingUI);
    PlayButton();
    LoadCollapBanner();
}

// The new dialog takes the notice's sibling index, which moves the notice up by one: with the
// notice at 5 and the dialog at 8, they end at 6 and 5. The parent is compared first because
// sibling indices only relate to each other under the same parent.
void UIController::ShowDailyGiftUI() {
    if (BattleManager::InState(G_STATE::BATTLE)) return;
    engine::GameObject* dialog = OpenDialog(GameDefine::dailyGiftUI);
    // The notice stays drawn above the dialog.
    if (dialog && animAdsNotAvailable && animAdsNotAvailable->transform().parent() == &transform())
        dialog->transform().SetSiblingIndex(animAdsNotAvailable->transform().GetSiblingIndex());
    PlayButton();
    LoadCollapBanner();
}

void UIController::ShowRateUI() {
    OpenDialog(GameDefine::rateUI);
}

void UIController::ShowNewCardUI(Card card) {
    LoadCollapBanner();
    // The card is handed over by value, so the routine keeps its own copy through the delay,
    // whatever the caller does with the original.
    StartRoutine(CShowNewCardUI(std::move(card)));
}

engine::Routine UIController::CShowNewCardUI(Card card) {
    co_await engine::WaitSeconds(kNewCardDelay);
    engine::GameObject* dialog = OpenDialog(GameDefine::newCardUI);
    if (!dialog) co_return;
    if (auto* popup = dialog->GetComponentInChildren<NewCardUI>(true)) popup->Init(card);
}

// Works out whether a gift can be claimed now; Update relies on the result and on the day stored
// here to notice a date change. Mode 0 leaves both untouched.
void UIController::UpdateDailyGiftState() {
    if (DailyGiftMode() == 0) return;
    dailyGiftStateDay_ = engine::DeviceClock::Now().Date();
    int active = DailyGift::GetActiveDay();
    // The active day must be 0 to 6, which rules out -1 and the 7 that follows the last claim, and
    // must lie beyond the stored gift number. With 2 stored, active day 3 is ready; once 3 is
    // stored, it no longer is.
    isDailyGiftReady = active >= 0 && active < 7 && GlobalConfig::GetDailyGiftNumber() < active;
    SetActive(tagDailyGift, isDailyGiftReady);
}

}  // namespace game
