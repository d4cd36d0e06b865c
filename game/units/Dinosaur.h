// The melee unit: runs to the nearest living opponent, turns to it and attacks in a fixed
// rhythm (the attack cycle); the damage lands when its "Attack" animation raises its event.
#pragma once

#include <string>

#include "game/units/Fighter.h"

namespace game {

class Dinosaur : public Fighter {
public:
    std::string state_run = "Run";
    bool isAtk = false;
    float delayDmg = 0.25f;
    float delayAtk = 1;

    void Init(const BObjDetail& data) override;
    // One hit on the current target; raised by DinoEvent at the attack animation's hit moment.
    void CheckAttack();

    void FixedUpdate() override;
    float StepReach() const override;

private:
    void MoveToTarget();
    engine::Routine Attack();
};

}  // namespace game
