// The melee unit: runs to the nearest living opponent, turns to it and attacks in a fixed
// rhythm (the attack cycle); the damage lands when its "Attack" animation raises its event.
#pragma once

#include <string>

#include "game/units/BattleObj.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class Dinosaur : public BattleObj {
public:
    engine::Animator* anim = nullptr;  // on the model; its parent is the model pivot
    engine::GameObject* hpObj = nullptr;
    float atkRange = 5;
    float speed = 5;
    std::string state_idle = "Idle";
    std::string state_atk = "Attack";
    std::string state_die = "Die";
    std::string state_victory = "Victory";
    std::string state_run = "Run";
    engine::Image* hpBar = nullptr;
    bool isAtk = false;
    float delayDmg = 0.25f;
    float delayAtk = 1;
    int atkDmg = 1;
    int hp = 0;
    int maxHp = 0;
    std::string currState;

    void Init(const BObjDetail& data) override;
    void GetAtk(int dmg) override;
    void Victory() override;
    // One hit on the current target; raised by DinoEvent at the attack animation's hit moment.
    void CheckAttack();

    int Hp() const { return hp; }
    void SetHp(int value);

    void FixedUpdate() override;

private:
    void MoveToTarget();
    engine::Routine Attack();
    void PlayAnim(const std::string& state);
    void UpdateHpBar();
    void Die();
    engine::Transform* Pivot() const;
};

}  // namespace game
