// The warrior's projectile: chases its target's centre in a straight line re-aimed every
// physics step, hits once within `colAtk`, pays coins on enemies and retargets by itself when
// its target dies on the way. Spent projectiles go back to the pool.
#pragma once

#include "engine/scene/Component.h"
#include "game/units/BattleObj.h"

namespace game {

class Bullet : public engine::Component {
public:
    float speed = 20;
    engine::Ref<BattleObj> target;
    float colAtk = 0.5f;  // hit distance; a template must keep it above speed x step / 2
    int dmg = 0;
    bool isAlly = false;

    void Init(BattleObj* target, int dmg, bool isAlly);
    // Nearest living unit of the side opposite to isAlly; unchanged in END or with none left.
    void FindTarget();

    void FixedUpdate() override;

private:
    void MoveToTarget();
    void Spent();
};

}  // namespace game
