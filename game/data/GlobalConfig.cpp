// Saved progress in the preference store and the first-run setup.
#include "game/data/GlobalConfig.h"

#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "game/data/BattleHooks.h"
#include "game/data/GameDefine.h"
#include "game/data/LvDesignRules.h"
#include "game/data/RemoteConfig.h"
#include "game/data/TuningRanges.h"
#include "game/data/Util.h"

namespace game {

using engine::PlayerPrefs;

namespace {

constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
constexpr int kReminderDays[] = {1, 2, 4, 6, 8, 10, 12, 14};
constexpr float kFirstPrice = 160.f;  // either family's unit price before any purchase

// A stored number the game cannot play with (NaN coins, a negative price) is replaced by its
// default before anything reads it, once, with an error naming the key.
void RepairStoredNumber(const char* key, float defaultValue) {
    if (!PlayerPrefs::HasKey(key)) return;
    float stored = PlayerPrefs::GetFloat(key, defaultValue);
    std::optional<TuningFinding> bad = CheckTuningValue(key, stored);
    if (!bad) return;
    engine::Log::Error(std::string("GlobalConfig: the stored ") + key + " is " +
                       engine::FormatGeneral(stored) + ", " + bad->reason + "; using " +
                       engine::FormatGeneral(defaultValue));
    PlayerPrefs::SetFloat(key, defaultValue);
}

// A saved level index the game can play and move on from.
void RepairStoredLevel() {
    if (!PlayerPrefs::HasKey("lv")) return;
    int stored = PlayerPrefs::GetInt("lv", 0);
    int repaired = engine::Mathf::Clamp(stored, 0, GlobalConfig::kMaxStoredLv);
    if (repaired == stored) return;
    engine::Log::Error(std::string("GlobalConfig: the stored lv is ") + std::to_string(stored) +
                       (stored < 0 ? ", below the first level index 0"
                                   : ", past the largest level index kept, " +
                                         std::to_string(GlobalConfig::kMaxStoredLv)) +
                       "; using " + std::to_string(repaired));
    PlayerPrefs::SetInt("lv", repaired);
}

// The largest float for an overflow, null for NaN (the caller keeps its old value).
std::optional<float> Saturated(float value) {
    if (std::isnan(value)) return std::nullopt;
    return engine::Mathf::Clamp(value, -FLT_MAX, FLT_MAX);
}

}  // namespace

void GlobalConfig::Awake() {
    ClaimInstance();
    RepairStoredNumber("coin", 0.f);
    RepairStoredNumber("dinoPrice", kFirstPrice);
    RepairStoredNumber("charPrice", kFirstPrice);
    RepairStoredLevel();
    quitToken_ =
        engine::Engine::Get().platform().application.quitting.Add([this] { OnApplicationQuit(); });
}

void GlobalConfig::OnDestroy() {
    engine::Engine::Get().platform().application.quitting.Remove(quitToken_);
    OnApplicationQuit();
    SingleInstance::OnDestroy();
}

void GlobalConfig::OnApplicationQuit() {
    PlayerPrefs::Save();
}

void GlobalConfig::Start() {
    if (PlayerPrefs::GetInt(GameDefine::is_first_opened, 0) == 0) {
        PlayerPrefs::SetInt(GameDefine::is_first_opened, 1);
        UpdateCoin(static_cast<float>(RemoteConfig::Get().StartCoin));
    }
    SetUnlockDefaultCharacter();
    isTurnOnSound = SavedSoundOn();
    isCacheIrcConsent = true;
    SetUpNotification();
}

int GlobalConfig::GetLv() const {
    // One below the largest int, so the many "level + 1" (the HUD's number, the ads' level)
    // and the next IncreaseLv never overflow; a level that high replays the last one anyway.
    return engine::Mathf::Min(PlayerPrefs::GetInt("lv", 0), INT_MAX - 1);
}

void GlobalConfig::IncreaseLv() {
    // A damaged store can hold the largest int; one more win must not overflow it.
    int lv = GetLv();
    PlayerPrefs::SetInt("lv", lv < std::numeric_limits<int>::max() ? lv + 1 : lv);
}

float GlobalConfig::GetCoin() const {
    return PlayerPrefs::GetFloat("coin", 0.f);  // a stored bad value is repaired at Awake
}

void GlobalConfig::UpdateCoin(float change) {
    std::optional<float> sum = Saturated(GetCoin() + change);
    if (!sum) {
        engine::Log::Error("GlobalConfig: a coin change of " + engine::FormatGeneral(change) +
                           " is not a number; the balance stays " +
                           engine::FormatGeneral(GetCoin()));
        return;
    }
    float c = *sum;
    if (c <= 0.f) c = 0.f;
    if (RemoteConfig::Get().ClampCoin == 1) c = c < 0.f ? 0.f : engine::Mathf::Min(c, 1e17f);
    PlayerPrefs::SetFloat("coin", engine::Mathf::Floor(c));
}

float GlobalConfig::GetDinoPrice() const {
    return PlayerPrefs::GetFloat("dinoPrice", kFirstPrice);
}

float GlobalConfig::GetCharPrice() const {
    return PlayerPrefs::GetFloat("charPrice", kFirstPrice);
}

void GlobalConfig::SetDinoPrice(float value) {
    StorePrice("dinoPrice", value);
}

void GlobalConfig::SetCharPrice(float value) {
    StorePrice("charPrice", value);
}

void GlobalConfig::StorePrice(const char* key, float value) {
    std::optional<float> finite = Saturated(value);
    if (!finite) {
        engine::Log::Error(std::string("GlobalConfig: a new ") + key +
                           " worked out as NaN (not a number) is refused; the stored price " +
                           engine::FormatGeneral(PlayerPrefs::GetFloat(key, kFirstPrice)) +
                           " stays");
        return;
    }
    value = *finite;
    const RemoteConfig& rc = RemoteConfig::Get();
    if (rc.ClampCoin == 1) {
        float cap = rc.ClampDinoPrice == 1 ? 2.5e16f : 1e17f;
        value = value < 0.f ? 0.f : engine::Mathf::Min(value, cap);
    }
    PlayerPrefs::SetFloat(key, engine::Mathf::Floor(value));
}

void GlobalConfig::SaveAllyData() {
    AllyData data;
    data.liAOData = CurrentAllyFormation();
    PlayerPrefs::SetString(GameDefine::ally_data, engine::ToJson(data));
}

std::optional<AllyData> GlobalConfig::LoadAllyData() const {
    std::string text = PlayerPrefs::GetString(GameDefine::ally_data, "");
    if (text.empty()) return std::nullopt;
    AllyData data;
    if (!engine::FromJson(text, data)) return std::nullopt;  // logged; the value stays stored
    // A damaged store can hold more units than slots, or two in one slot: the same rules as
    // the level design's ally lists keep the first of each slot.
    std::vector<LvDesignFinding> findings;
    data.liAOData =
        CleanFormation(data.liAOData, false, "AllyData.liAOData", GameBoard(), findings);
    LogFindings("GlobalConfig: the saved formation", findings);
    return data;
}

bool GlobalConfig::SavedSoundOn() {
    return PlayerPrefs::GetInt(GameDefine::is_turn_on_sound, 1) == 1;
}

void GlobalConfig::TurnOnSound() {
    PlayerPrefs::SetInt(GameDefine::is_turn_on_sound, 1);
    isTurnOnSound = true;
}

void GlobalConfig::TurnOffSound() {
    PlayerPrefs::SetInt(GameDefine::is_turn_on_sound, 0);
    isTurnOnSound = false;
}

void GlobalConfig::SetUnlockDefaultCharacter() {
    Util::SetUnlock(CharacterType::DINOSAUR, 0);
    Util::SetUnlock(CharacterType::CHARACTER, 0);
}

void GlobalConfig::SetUpNotification() {
    engine::ILocalNotifications& notifications = *engine::Engine::Get().platform().notifications;
    if (!notifications.HasPermission(kNotificationPermission))
        notifications.RequestPermission(kNotificationPermission);
    if (PlayerPrefs::GetInt(GameDefine::is_set_up_notification, 0) != 0) return;
    notifications.CancelAll();
    std::string title = NotificationTitle();
    for (int days : kReminderDays) {
        engine::LocalNotification n;
        n.title = title;
        n.text = "Come get your free coins";
        n.delayDays = days;
        n.smallIcon = "icon_1";
        n.largeIcon = "icon_0";
        notifications.Schedule(n);
    }
    PlayerPrefs::SetInt(GameDefine::is_set_up_notification, 1);
}

std::string GlobalConfig::NotificationTitle() {
    const char* title = std::getenv("MERGEBOARD_NOTIFICATION_TITLE");
    return title && *title ? title : "mergeboard";
}

int GlobalConfig::GetDailyGiftNumber() {
    return PlayerPrefs::GetInt(GameDefine::daily_gift_number, -1);
}

void GlobalConfig::SetDailyGiftNumber(int giftNumber) {
    PlayerPrefs::SetInt(GameDefine::daily_gift_number, giftNumber);
}

std::string GlobalConfig::GetDailyGiftDate() {
    return PlayerPrefs::GetString(GameDefine::daily_gift_date, "");
}

void GlobalConfig::SetDailyGiftDate(const std::string& date) {
    PlayerPrefs::SetString(GameDefine::daily_gift_date, date);
}

}  // namespace game
