// The app-wide saved progress: level index, coins, unit prices, the ally formation, sound,
// card unlocks and daily-gift record, plus the first-run setup (start coins, first cards,
// reminder notifications). Everything lives in the preference store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "game/data/AllyData.h"
#include "game/data/Card.h"

namespace game {

class GlobalConfig : public engine::SingleInstance<GlobalConfig> {
public:
    std::vector<Card> liDinoCard;  // entry i: dinosaur level i + 1
    std::vector<Card> liCharCard;  // entry i: warrior level i + 1
    std::string spHpAlly;          // health-bar sprite names by side
    std::string spHpEnemy;
    bool isTurnOnSound = false;
    bool isCacheIrcConsent = false;  // the loading scene and the ads wait for this gate

    // Read whether or not a GlobalConfig lives, so no reader picks a default of its own: while
    // none does (tests, tools, the frames before the loading scene), the first level's index 0,
    // sound off and the consent gate shut.
    static int LvOrFirst() { return instance ? instance->GetLv() : 0; }
    static bool SoundOn() { return instance && instance->isTurnOnSound; }
    static bool ConsentGateOpen() { return instance && instance->isCacheIrcConsent; }

    int GetLv() const;
    void IncreaseLv();
    // The largest saved level index a start keeps: a stored index past it is repaired to it
    // once (one below 0 to 0), with an error naming "lv", so a win still moves the saved level
    // on, for another billion levels, instead of stopping at the largest int.
    static constexpr int kMaxStoredLv = 999'999'999;
    float GetCoin() const;
    void UpdateCoin(float change);
    float GetDinoPrice() const;
    float GetCharPrice() const;
    void SetDinoPrice(float value);
    void SetCharPrice(float value);
    void SaveAllyData();
    // None when nothing was saved.
    std::optional<AllyData> LoadAllyData() const;
    // The stored sound switch (on for a new install), which Start copies into isTurnOnSound.
    static bool SavedSoundOn();
    void TurnOnSound();
    void TurnOffSound();
    void SetUnlockDefaultCharacter();
    void SetUpNotification();

    static int GetDailyGiftNumber();
    static void SetDailyGiftNumber(int giftNumber);
    static std::string GetDailyGiftDate();
    static void SetDailyGiftDate(const std::string& date);

    // The reminder title: MERGEBOARD_NOTIFICATION_TITLE, else "mergeboard".
    static std::string NotificationTitle();
    // Flushes the preference store (the app raises this on quit).
    void OnApplicationQuit();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StorePrice(const char* key, float value);
    int quitToken_ = 0;
};

}  // namespace game
