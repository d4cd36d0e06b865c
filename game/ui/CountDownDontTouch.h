// The idle interstitial: while the remote mode is on, counts the time since the screen was last
// touched and, once it reaches the interstitial delay, asks the ads manager for an interstitial
// (which applies its own pacing) and starts counting again.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class CountDownDontTouch : public engine::Component {
public:
    float time = 0;  // seconds untouched while the mode is on

    void Update() override;
};

}  // namespace game
