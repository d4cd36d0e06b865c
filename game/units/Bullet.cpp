// Projectile flight: pure pursuit of the target's centre, one hit, retarget on the target's death.
#include "game/units/Bullet.h"

#include "engine/core/Engine.h"
#include "engine/math/Vectors.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle/BattleManager.h"

namespace game {

void Bullet::Init(BattleObj* newTarget, int damage, bool ally) {
    target = newTarget;
    dmg = damage;
    isAlly = ally;
}

void Bullet::FindTarget() {
    if (BattleObj* best = BattleObj::NearestLivingOpponent(isAlly, transform().position()))
        target = best;
}

void Bullet::FixedUpdate() {
    MoveToTarget();
}

void Bullet::MoveToTarget() {
    BattleObj* t = target.get();
    if (!t) return Spent();
    if (t->isDie) {
        // The reference is cleared first because FindTarget leaves it alone when no opponent is
        // found, and the dead unit would then still be the target.
        target = nullptr;
        FindTarget();
        t = target.get();
        if (!t) return Spent();
        transform().LookAt(t->CenterPosition());
    }
    engine::Vector3 aim = t->CenterPosition();
    engine::Vector3 pos = transform().position();
    float d = engine::Distance(aim, pos);
    // At speed 20 and a step of 0.02 s the projectile covers 0.4 units: from 0.8 away it moves to
    // 0.4, and the next step, now within 0.5, lands the hit without moving.
    if (d > colAtk) {
        transform().SetPosition(pos + engine::Normalized(aim - pos) * speed *
                                          engine::Time::fixedDeltaTime());
        return;
    }
    t->GetAtk(dmg);
    BattleManager* bm = BattleManager::instance;
    if (bm) {
        // Coins drop at the aim point taken before the hit and count the full damage, even when
        // the unit had less health left.
        if (t->detail.type == ObjType::ENEMY) bm->SpawnDropMoney(aim, dmg);
        bm->SpawnHitEfx(aim + BattleManager::kEfxOffset);
    }
    Spent();
}

void Bullet::Spent() {
    target = nullptr;
    engine::Engine::Get().pool().Despawn(&gameObject());
}

}  // namespace game
