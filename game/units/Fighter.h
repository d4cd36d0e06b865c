// The fighter part both unit families share: hit points and their bar, the animator and its
// state names, death, the victory pose, and turning the model towards a target. Dinosaur and
// Character add how they attack.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "game/units/BattleObj.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace game {

class Fighter : public BattleObj {
public:
    engine::Animator* anim = nullptr;  // on the model; its parent is the model pivot
    engine::GameObject* hpObj = nullptr;
    engine::Image* hpBar = nullptr;
    float atkRange = 5;  // the melee family's reach; the ranged one carries it unread
    float speed = 5;     // the melee family's running speed; the ranged one carries it unread
    std::string state_idle = "Idle";
    std::string state_atk = "Attack";
    std::string state_die = "Die";
    std::string state_victory = "Victory";
    int atkDmg = 1;
    int hp = 0;
    int maxHp = 0;
    std::string currState;

    // A new life from the record: full hit points, idle, turned and tinted for its side.
    void Init(const BObjDetail& data) override;
    void GetAtk(int dmg) override;
    void Victory() override;

    int Hp() const { return hp; }
    // Clamped at 0, where the unit dies; the bar follows.
    void SetHp(int value);

protected:
    void PlayAnim(const std::string& state);
    // Turns the model pivot one step towards `targetPos` (no pivot: nothing turns).
    void TurnTowards(engine::Vector3 targetPos);
    engine::Transform* Pivot() const;

private:
    // The part of a new life that depends on the side: the model pivot straight, the root turned
    // to face the other side, the hit-point bar tilted, in its side's colour and shown, and the
    // body tinted red on the enemy side so enemies read as enemies at a glance.
    void ResetForSide();
    void UpdateHpBar();
    void Die();

    // Yaw in radians of the root (its side) and of the model pivot under it.
    float rootYaw_ = 0;
    float pivotYaw_ = 0;
    // The target offset at which the last turn found the model facing its bearing.
    bool facing_ = false;
    float facingX_ = 0, facingZ_ = 0;
};

}  // namespace game
