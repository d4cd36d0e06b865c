// One day tile of the daily gift: six parts switched on and off to form its looks (not yet,
// today, claimed earlier, just claimed).
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class DailyGiftItem : public engine::Component {
public:
    engine::GameObject* bgDisable = nullptr;
    engine::GameObject* bgActive = nullptr;
    engine::GameObject* bgClaimed = nullptr;
    engine::GameObject* tick = nullptr;
    engine::GameObject* textDay = nullptr;    // the day caption
    engine::GameObject* textToday = nullptr;  // the caption marking today

    // Each look first switches every part off.
    void ResetUI();
    void Disable();          // not yet: bgDisable, textDay
    void Active();           // today: bgActive, textToday
    void ClaimedUI();        // claimed earlier: bgDisable, bgClaimed, tick, textDay
    void ChangeToClaimUI();  // just claimed: bgDisable, bgClaimed, tick, textToday
};

}  // namespace game
