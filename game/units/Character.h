// The ranged unit, the warrior: stays in its slot, keeps its model turned to its target and
// fires one projectile each time its looping "Attack" animation reaches its firing event.
#pragma once

#include <string>

#include "game/units/BattleObj.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class Character : public BattleObj {
public:
    engine::Animator* anim = nullptr;  // on the model; its parent is the model pivot
    engine::GameObject* hpObj = nullptr;
    float atkRange = 5;  // carried by the template; the warrior does not read it
    float speed = 5;     // carried by the template; the warrior does not read it
    std::string state_idle = "Idle";
    std::string state_atk = "Attack";
    std::string state_die = "Die";
    std::string state_victory = "Victory";
    engine::Image* hpBar = nullptr;
    engine::Transform* hook = nullptr;  // muzzle: where projectiles start
    float delayDmg = 0.73333335f;       // not read
    float delayAtk = 0.25f;             // not read
    int atkDmg = 1;
    int hp = 0;
    int maxHp = 0;
    std::string currState;

    void Init(const BObjDetail& data) override;
    void ActiveBattle() override;
    void GetAtk(int dmg) override;
    void Victory() override;
    // One firing moment; raised by WeaponEvent at the attack animation's event.
    void CheckAttack();

    int Hp() const { return hp; }
    void SetHp(int value);

    void FixedUpdate() override;

private:
    void SpawnBullet();
    void PlayAnim(const std::string& state);
    void UpdateHpBar();
    void Die();
    engine::Transform* Pivot() const;

    std::string bulletName_;  // prefix_bullet + level, built at Init so firing builds no text
};

}  // namespace game
