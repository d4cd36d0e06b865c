// The result screen: victory or defeat, the battle's coins times the win or loss factor (paid
// at once), and a turning arrow over a dial of multiplier sectors whose bonus a rewarded
// advertisement claims. No thanks skips the bonus. Either way the level moves on (win) or is
// replayed (loss), once per showing.
#pragma once

#include <limits>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/ui/XBonus.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UIResult : public engine::Component {
public:
    engine::GameObject* victoryTitle = nullptr;
    engine::GameObject* defeatTitle = nullptr;
    engine::Text* textCoinEarn = nullptr;
    engine::Transform* arrowHook = nullptr;  // turned about its forward (z) axis
    engine::Text* textCoinClaim = nullptr;
    engine::Transform* btnNoThank = nullptr;  // pops in after TimeDelayNoThank
    std::vector<XBonus> liXBonus;
    engine::GameObject* btnClaim = nullptr;
    engine::GameObject* btnNoThanks = nullptr;  // hidden with the claim button at a claim
    engine::ParticleSystem* efxCollectCoin = nullptr;
    engine::Text* textLvComplete = nullptr;

    // Arrow speed in degrees per second, in the negative sense.
    static constexpr float kArrowSpeed = 150;

    void Show();
    void OnClickClaim();
    void OnClickNoThank();
    void RotateArrow();
    void UpdateCoinClaim();
    engine::Routine CClaim();
    engine::Routine ShowBtnNoThank();

    void Update() override;

    bool isWinShown() const { return isWin; }
    float CoinEarn() const { return coinEarn; }
    float CoinBonus() const { return coinBonus; }
    // This showing has started leaving (a claim arrived or no thanks was pressed).
    bool IsLeaving() const { return isLeaving; }

private:
    // Next level after a win, the same level after a loss, then the HUD closes the screen.
    void Leave();

    bool isClaim = false;
    bool isWin = false;
    float coinEarn = 0;
    float coinBonus = 0;
    float shownBonus_ = std::numeric_limits<float>::quiet_NaN();  // what the claim text shows
    bool isLeaving = false;
    int showing = 0;  // counts showings, so a late reward knows its own
};

}  // namespace game
