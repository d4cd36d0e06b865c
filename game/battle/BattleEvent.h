// The board input of the preparation phase. For now it holds the clock of the in-game
// interstitial interval, which the battle manager restarts at each level start.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class BattleEvent : public engine::Component {
public:
    static inline BattleEvent* instance = nullptr;

    float timeStartGame = 0;  // game time the current interstitial interval began

    void Awake() override;
    void OnDestroy() override;
    // Also on engine teardown, which destroys objects without OnDestroy.
    ~BattleEvent() override;
};

}  // namespace game
