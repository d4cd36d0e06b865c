// The melee unit: one physics step of run-and-attack, the attack cycle and the hit.
#include "game/units/Dinosaur.h"

#include <cmath>

#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"

namespace game {

// Each physics step of a battle refreshes the target, then either runs towards it or, within
// atkRange, starts the attack routine, whose isAtk flag holds off further steps until its waits
// end. That routine deals no damage: CheckAttack does, when the model's animation event arrives,
// to the target held at that moment. Init clears isAtk because a flag left set would keep
// MoveToTarget returning early.
void Dinosaur::Init(const BObjDetail& data) {
    isAtk = false;
    Fighter::Init(data);
}

void Dinosaur::FixedUpdate() {
    if (!isDie && BattleManager::InState(G_STATE::BATTLE)) MoveToTarget();
}

// Must cover the longest step MoveToTarget takes, since OpponentGrid and SideDrift bound unit
// movement with it.
float Dinosaur::StepReach() const {
    return std::fabs(speed) * engine::Time::fixedDeltaTime();
}

void Dinosaur::MoveToTarget() {
    if (isAtk) return;
    if (BattleManager::Get().state != G_STATE::END) FindTarget();
    BattleObj* t = target.get();
    if (!t || t->isDie) {
        if (currState != state_idle) PlayAnim(state_idle);
        return;
    }
    if (currState != state_run) PlayAnim(state_run);
    engine::Transform& self = transform();
    engine::Vector3 targetPos = t->transform().position();
    engine::Vector3 pos = self.position();
    if (engine::Distance(targetPos, pos) > atkRange) {
        engine::Vector3 dir = engine::Normalized(targetPos - pos);
        self.SetPosition(pos +
                         engine::Vector3(dir.x, 0, dir.z) * speed * engine::Time::fixedDeltaTime());
        TurnTowards(targetPos);
    } else {
        TurnTowards(targetPos);
        StartRoutine(Attack());
    }
}

engine::Routine Dinosaur::Attack() {
    isAtk = true;
    PlayAnim(state_atk);
    // With the default delays the cycle lasts 0.25 + 1 = 1.25 seconds.
    co_await engine::WaitSeconds(delayDmg);
    co_await engine::WaitSeconds(delayAtk);
    isAtk = false;
}

void Dinosaur::CheckAttack() {
    BattleObj* t = target.get();
    if (!t || t->isDie) return;
    int dmg = atkDmg;
    // Integer division: in these two steps an attack of 10 costs an ally 3.
    if (t->detail.type == ObjType::ALLY && Tutorial::instance &&
        (Tutorial::instance->tutorialStep == 1 || Tutorial::instance->tutorialStep == 2))
        dmg = atkDmg / 3;
    t->GetAtk(dmg);
    BattleManager& bm = BattleManager::Get();  // an attack lands only in a battle
    if (t->detail.type == ObjType::ENEMY) bm.SpawnDropMoney(t->CenterPosition(), atkDmg);
    PlayAtkSound();
    bm.SpawnHitEfx(t->CenterPosition() + BattleManager::kEfxOffset);
}

}  // namespace game
