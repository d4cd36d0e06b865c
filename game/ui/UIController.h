// The main HUD: the level, coin and price labels, the unit prices themselves (a ten percent
// rise per purchase, a catch-up to the player's coins at each new level), the buy buttons, the
// Fight button, the progress strip of the current block of ten levels, the icons that open the
// dialogs, the daily-gift countdown, and the notice that no advertisement is available.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"
#include "engine/text/DateTime.h"
#include "game/data/Card.h"

namespace engine {
class Animation;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ProgressItem;
class UIResult;

class UIController : public engine::SingleInstance<UIController> {
public:
    engine::Text* lv = nullptr;  // "LEVEL " + the 1-based level number
    engine::GameObject* uiPrepare = nullptr;
    UIResult* uiResult = nullptr;
    engine::Transform* cardIcon = nullptr;
    engine::Transform* settingIcon = nullptr;
    engine::Transform* dailyGiftIcon = nullptr;
    engine::Text* countDownDailyGift = nullptr;
    engine::GameObject* tagDailyGift = nullptr;
    engine::Text* textCoin = nullptr;
    float dinoPrice = 0;
    float charPrice = 0;
    engine::Text* textDinoPrice = nullptr;
    engine::Text* textCharPrice = nullptr;
    engine::GameObject* btnSpawnCharCoin = nullptr;
    engine::GameObject* btnSpawnCharAds = nullptr;
    engine::GameObject* btnSpawnDinoCoin = nullptr;
    engine::GameObject* btnSpawnDinoAds = nullptr;
    engine::Animation* btnCardAnim = nullptr;
    std::vector<ProgressItem*> liProgressItem;  // ten, in level order
    engine::Animation* animAdsNotAvailable = nullptr;

    // Button handlers.
    void OnClickSpawnCharacterCoin();
    void OnClickSpawnDinoCoin();
    void OnClickSpawnCharacterAds();
    void OnClickSpawnDinoAds();
    void OnClickFight();
    void ShowUICard();
    void ShowSettingUI();
    void ShowDailyGiftUI();

    void UpdateTextCoin(float coin);
    // At the scene start and each new level: lifts both prices, keeping their ratio, so the
    // dearer one is at least coins x CoinSpawnRatio / 3.
    void UpdateCardPrice();
    // After a coin purchase: the family's stored price x 1.1, floored.
    void IncreaseCardPrice(bool isDino);
    // Exactly one button per family: coins when the balance covers the price, else the ad; the
    // first level offers only warriors, the second only dinosaurs.
    void UpdateBtnSpawnState();
    void UpdateProgressItem();
    void ShowUIResult();
    void HideUIResult();
    void ShowRateUI();
    void ShowNewCardUI(Card card);
    void UpdateDailyGiftState();
    bool IsDailyGiftReady() const { return isDailyGiftReady; }

    // For the dialogs, which may outlive the HUD or open without one: the HUD icon a closing
    // dialog flies to (null without a HUD: the dialog shrinks where it is), and the card icon's
    // bounce when a card has been looked at (nothing without a HUD).
    static engine::Transform* CardIconOrNull() { return instance ? instance->cardIcon : nullptr; }
    static engine::Transform* DailyGiftIconOrNull() {
        return instance ? instance->dailyGiftIcon : nullptr;
    }
    static void PlayCardIconAnim();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowPrices();
    // Instantiates "Prefabs/" + name under the HUD, active and drawn on top; null when missing.
    engine::GameObject* OpenDialog(const std::string& name);
    engine::Routine CShowNewCardUI(Card card);

    bool isDailyGiftReady = false;
    // The device day isDailyGiftReady was worked out on: a new day may bring the next gift.
    engine::DateTime dailyGiftStateDay_;
    // What the daily gift's countdown shows now (seconds left, or ready), so it is written only
    // when that changes.
    static constexpr int kCountdownReady = -2;
    int shownCountdown_ = -1;
};

}  // namespace game
