// The daily gift's day arithmetic, tiles, claims and flight back to the HUD's gift icon.
#include "game/ui/DailyGift.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleManager.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/ui/CardUI.h"
#include "game/ui/DailyGiftItem.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"
#include "vsdk/ads/AdsManager.h"

namespace game {

namespace {

// Derives the gift that is due from the stored claim date and number, marks the tiles to match
// and, on a claim, spawns units on the battle board and stores the new number and date. Init must
// run before any claim, since it sets the giftId and activeItem that Claim and SpawnGift rely on.
// Both claim buttons end in Claim, which closes the dialog after a short wait; Hide then flies it
// away and destroys it.
constexpr float kFlight = 0.3f;

void SetActive(engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

engine::DateTime DailyGift::GetDateTimeByString(const std::string& text,
                                                engine::DateTime fallback) {
    engine::DateTime parsed;
    // Read as a general date reader would, so a date alone or the ISO form with 'T' still
    // counts; the game always writes "yyyy-MM-dd HH:mm:ss".
    return engine::DateTime::TryParseGeneral(text, parsed) ? parsed : fallback;
}

// Counts calendar days, not 24-hour spans, by measuring from midnight of the last claim's day. A
// claim on Monday at 23:00 gives 1 on Tuesday at 01:00 (25 hours from Monday's midnight), while
// later on Monday it gives 0. An unreadable date counts as yesterday, so a gift is due.
int DailyGift::GetTotalDay() {
    engine::DateTime now = engine::DeviceClock::Now();
    engine::DateTime last = GetDateTimeByString(GlobalConfig::GetDailyGiftDate(), now.AddDays(-1));
    // A stored time ahead of the device clock, as after the clock is set back, makes no gift due.
    if (last > now) return 0;
    return (now - last.Date()).Days();
}

// Returns -1 when nothing is due. Otherwise it is the stored number plus one however many days
// have passed, so missed days skip no gift: number 2 gives 3 after one day or five.
int DailyGift::GetActiveDay() {
    if (GetTotalDay() <= 0) return -1;
    return GlobalConfig::GetDailyGiftNumber() + 1;
}

void DailyGift::Start() {
    Init();
    Show();
}

void DailyGift::Init() {
    int index = GetActiveDay();
    int number = GlobalConfig::GetDailyGiftNumber();
    for (int i = 0; i < static_cast<int>(liItem.size()); ++i) {
        if (!liItem[i]) continue;
        // With number 2, tiles 0 to 2 show as claimed and the rest are disabled. Tile 3, if due,
        // is disabled here too, so Active() has to come after this loop.
        if (i > number)
            liItem[i]->Disable();
        else
            liItem[i]->ClaimedUI();
    }
    // False when no gift is due (index -1) and when the index runs past the last tile; both claim
    // buttons are then hidden.
    bool offered = index >= 0 && number < index && index < static_cast<int>(liItem.size());
    activeItem = offered ? liItem[index] : nullptr;
    if (activeItem) activeItem->Active();
    SetActive(btnClaim, offered);
    SetActive(btnClaimX2, offered);
    giftId = index;
}

void DailyGift::Show() {
    if (auto* rect = GetComponent<engine::RectTransform>()) MoveAnchored(*rect, {0, 0}, kFlight);
    transform().localScale = engine::Vector3(0);
    engine::Tween::Scale(transform(), engine::Vector3(1), kFlight);
    // Set on showing, whether or not the gift is claimed.
    engine::PlayerPrefs::SetInt(GameDefine::is_show_daily_gift, 1);
}

void DailyGift::SpawnGift() {
    BattleManager* bm = BattleManager::instance;
    if (!bm) return;
    int pos = bm->GetRandomPosIndex();
    if (pos == -1) return;
    switch (giftId) {
        case 1:
            bm->SpawnRandomCharacter(pos, 2);
            break;
        case 2:
            bm->SpawnRandomDino(pos, 4);
            break;
        case 3:
            bm->SpawnRandomCharacter(pos, 5);
            break;
        case 4:
            bm->SpawnRandomDino(pos, 5);
            break;
        case 5:
            bm->SpawnRandomCharacter(pos, 6);
            break;
        case 6:
            bm->SpawnRandomDino(pos, 7);
            // The first spawn may have taken the earlier position, so a new one is requested; with
            // none left, only the dinosaur is given.
            pos = bm->GetRandomPosIndex();
            if (pos != -1) bm->SpawnRandomCharacter(pos, 7);
            break;
        default:  // day 1, and any index without a gift of its own
            bm->SpawnRandomDino(pos, 1);
            break;
    }
}

void DailyGift::OnClickClaim() {
    Claim(1);
}

void DailyGift::OnClickClaimX2() {
    int level = GlobalConfig::LvOrFirst() + 1;
    // The dialog can be gone before the reward arrives, so the callback holds a Ref and checks it.
    engine::Ref<DailyGift> self(this);
    vsdk::AdsManager::Instance()->ShowRewardedAd(
        [self] {
            if (self) self->Claim(2);
        },
        nullptr, level, vsdk::LevelDifficulty::Normal, "");
}

void DailyGift::Claim(int times) {
    // One gift per showing: a second press, or a reward arriving after a claim, gives nothing.
    if (claimed) return;
    claimed = true;
    SetActive(btnClaim, false);
    SetActive(btnClaimX2, false);
    for (int i = 0; i < times; ++i) SpawnGift();
    // The date makes GetTotalDay give 0 for the rest of the day, and the number moves GetActiveDay
    // on: storing 3 offers 4 next.
    GlobalConfig::SetDailyGiftNumber(giftId);
    GlobalConfig::SetDailyGiftDate(engine::DeviceClock::Now().ToString());
    if (UIController::instance) UIController::instance->UpdateDailyGiftState();
    if (activeItem) activeItem->ChangeToClaimUI();
    StartRoutine(Close());
}

// The one-second wait leaves the claimed tile in view before the dialog flies off.
engine::Routine DailyGift::Close() {
    co_await engine::WaitSeconds(1);
    Hide();
}

void DailyGift::OnClickClose() {
    Hide();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

void DailyGift::Hide() {
    // Runs before the new tweens start, so that the old ones do not compete with them for position
    // and scale.
    engine::Tween::KillAll(gameObject());  // the fly-in, if still running
    engine::Component* icon = UIController::DailyGiftIconOrNull();
    if (auto* rect = GetComponent<engine::RectTransform>())
        MoveAnchored(*rect, AnchoredPositionAt(*rect, CanvasPointOf(icon)), kFlight);
    engine::GameObject* dialog = &gameObject();
    engine::Tween::Scale(transform(), engine::Vector3(0), kFlight).OnComplete([dialog] {
        engine::Destroy(dialog);
    });
}

}  // namespace game
