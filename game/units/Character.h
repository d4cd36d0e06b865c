// The ranged unit, the warrior: stays in its slot, keeps its model turned to its target and
// fires one projectile each time its looping "Attack" animation reaches its firing event.
#pragma once

#include <string>

#include "game/units/Fighter.h"

namespace engine {
class Transform;
}

namespace game {

class Character : public Fighter {
public:
    engine::Transform* hook = nullptr;  // muzzle: where projectiles start
    float delayDmg = 0.73333335f;       // not read
    float delayAtk = 0.25f;             // not read

    void Init(const BObjDetail& data) override;
    void ActiveBattle() override;
    // One firing moment; raised by WeaponEvent at the attack animation's event.
    void CheckAttack();

    void FixedUpdate() override;

private:
    void SpawnBullet();

    std::string bulletName_;  // prefix_bullet + level, built at Init so firing builds no text
};

}  // namespace game
