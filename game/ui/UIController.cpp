// The HUD's prices, coin label and Fight button.
#include "game/ui/UIController.h"

#include <cassert>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

GlobalConfig& Config() {
    assert(GlobalConfig::instance && "the HUD needs a GlobalConfig in the scene");
    return *GlobalConfig::instance;
}

}  // namespace

void UIController::Awake() {
    instance = this;
}

void UIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

UIController::~UIController() {
    if (instance == this) instance = nullptr;
}

void UIController::UpdateTextCoin(float coin) {
    if (textCoin) textCoin->text = Util::ConvertNumber(coin);
}

void UIController::ShowPrices() {
    if (textDinoPrice) textDinoPrice->text = Util::ConvertNumber(dinoPrice);
    if (textCharPrice) textCharPrice->text = Util::ConvertNumber(charPrice);
}

void UIController::UpdateCardPrice() {
    GlobalConfig& config = Config();
    float d = config.GetDinoPrice();
    float c = config.GetCharPrice();
    float coins = config.GetCoin();
    float m = d > c ? d : c;
    float ratio = RemoteConfig::instance ? RemoteConfig::instance->CoinSpawnRatio : 1.25f;
    float t = engine::Mathf::Floor(coins * ratio / 3.f);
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
    config.SetDinoPrice(dinoPrice);
    config.SetCharPrice(charPrice);
}

void UIController::IncreaseCardPrice(bool isDino) {
    GlobalConfig& config = Config();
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

void UIController::OnClickFight() {
    if (uiPrepare) uiPrepare->SetActive(false);
    BattleManager* bm = BattleManager::instance;
    assert(bm && "Fight needs a BattleManager in the scene");
    bm->state = G_STATE::BATTLE;
    bm->ActiveObjCol();
    if (bm->grid) bm->grid->SetActive(false);
    bm->ActiveBattle();
    if (SoundManager::instance) SoundManager::instance->PlayButton();
}

// The buy buttons, the progress strip and the dialogs arrive with the rest of the HUD.
void UIController::UpdateBtnSpawnState() {}
void UIController::UpdateProgressItem() {}
void UIController::ShowUIResult() {}
void UIController::ShowRateUI() {}
void UIController::ShowDailyGiftUI() {}

}  // namespace game
