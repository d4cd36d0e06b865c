// The ranged unit: facing every physics step, one projectile per firing event.
#include "game/units/Character.h"

#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/battle/BattleManager.h"
#include "game/data/GameDefine.h"
#include "game/units/Bullet.h"

namespace game {

void Character::Init(const BObjDetail& data) {
    Fighter::Init(data);
    bulletName_ = GameDefine::prefix_bullet + std::to_string(detail.lv);
}

void Character::ActiveBattle() {
    PlayAnim(state_atk);
}

void Character::CheckAttack() {
    if (isDie || !BattleManager::InState(G_STATE::BATTLE)) return;
    FindTarget();
    if (HasLivingTarget()) {
        SpawnBullet();
        PlayAtkSound();
    } else if (currState != state_idle) {
        PlayAnim(state_idle);
    }
}

void Character::FixedUpdate() {
    // A dead warrior still turns to a living target, as the facing ignores its own death.
    if (BattleManager::InState(G_STATE::BATTLE) && HasLivingTarget())
        TurnTowards(target->transform().position());
    else
        target = nullptr;
}

void Character::SpawnBullet() {
    engine::Vector3 muzzle = hook ? hook->position() : transform().position();
    engine::GameObject* obj =
        engine::Engine::Get().pool().Spawn(bulletName_, muzzle, engine::IdentityRotation());
    if (!obj) return;  // missing template: logged by the pool
    obj->SetActive(true);
    obj->transform().LookAt(target->CenterPosition());
    Bullet* bullet = obj->GetComponent<Bullet>();
    if (bullet) bullet->Init(target.get(), atkDmg, IsAlly());
}

}  // namespace game
