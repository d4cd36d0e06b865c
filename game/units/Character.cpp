// The ranged unit: facing every physics step, one projectile per firing event.
#include "game/units/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleManager.h"
#include "game/data/GameDefine.h"
#include "game/units/Bullet.h"

namespace game {

void Character::Init(const BObjDetail& data) {
    detail = data;
    isDie = false;
    // A pooled unit returned in the middle of its scale pop would otherwise come back shrunk.
    transform().localScale = engine::Vector3(1, 1, 1);
    maxHp = data.hp;
    SetHp(data.hp);
    atkDmg = detail.atk;
    posIndex = detail.posIndex;
    currState = state_idle;
    ResetForSide(Pivot(), hpObj, hpBar);
    bulletName_ = GameDefine::prefix_bullet + std::to_string(detail.lv);
}

void Character::ActiveBattle() {
    PlayAnim(state_atk);
}

void Character::GetAtk(int dmg) {
    ChangeWhiteMat();
    SetHp(hp - dmg);
}

void Character::Victory() {
    PlayAnim(state_victory);
}

void Character::SetHp(int value) {
    hp = value;
    if (hp <= 0) {
        hp = 0;
        Die();
    }
    UpdateHpBar();
}

void Character::CheckAttack() {
    BattleManager* bm = BattleManager::instance;
    if (isDie || !bm || bm->state != G_STATE::BATTLE) return;
    FindTarget();
    if (HasLivingTarget()) {
        SpawnBullet();
        PlayAtkSound();
    } else if (currState != state_idle) {
        PlayAnim(state_idle);
    }
}

void Character::FixedUpdate() {
    BattleManager* bm = BattleManager::instance;
    // A dead warrior still turns to a living target, as the facing ignores its own death.
    if (bm && bm->state == G_STATE::BATTLE && HasLivingTarget()) {
        if (engine::Transform* pivot = Pivot())
            TurnStep(*pivot, target->transform().position() - transform().position());
    } else {
        target = nullptr;
    }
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

void Character::PlayAnim(const std::string& state) {
    if (anim) anim->Play(state);
    currState = state;
}

void Character::UpdateHpBar() {
    if (hpBar) hpBar->SetFillAmount(static_cast<float>(hp) / static_cast<float>(maxHp));
}

void Character::Die() {
    if (isDie) return;
    isDie = true;
    PlayAnim(state_die);
    if (BattleManager::instance) BattleManager::instance->CheckEndGame();
    if (col) col->isTrigger = true;
    if (hpObj) hpObj->SetActive(false);
}

engine::Transform* Character::Pivot() const {
    return anim ? anim->transform().parent() : nullptr;
}

}  // namespace game
