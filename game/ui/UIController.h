// The main HUD: the level, coin and price labels, the unit prices themselves (a ten percent
// rise per purchase, a catch-up to the player's coins at each new level) and the Fight button.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UIController : public engine::Component {
public:
    static inline UIController* instance = nullptr;

    engine::Text* lv = nullptr;  // "LEVEL " + the 1-based level number
    engine::GameObject* uiPrepare = nullptr;
    engine::Text* textCoin = nullptr;
    float dinoPrice = 0;
    float charPrice = 0;
    engine::Text* textDinoPrice = nullptr;
    engine::Text* textCharPrice = nullptr;

    void UpdateTextCoin(float coin);
    // At the scene start and each new level: lifts both prices, keeping their ratio, so the
    // dearer one is at least coins x CoinSpawnRatio / 3.
    void UpdateCardPrice();
    // After a coin purchase: the family's stored price x 1.1, floored.
    void IncreaseCardPrice(bool isDino);
    void OnClickFight();

    void UpdateBtnSpawnState();
    void UpdateProgressItem();
    void ShowUIResult();
    void ShowRateUI();
    void ShowDailyGiftUI();

    void Awake() override;
    void OnDestroy() override;
    // Also on engine teardown, which destroys objects without OnDestroy.
    ~UIController() override;

private:
    void ShowPrices();
};

}  // namespace game
