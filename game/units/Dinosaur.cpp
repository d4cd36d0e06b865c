// The melee unit: one physics step of run-and-attack, the attack cycle and the hit.
#include "game/units/Dinosaur.h"

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vectors.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"

namespace game {

void Dinosaur::Init(const BObjDetail& data) {
    detail = data;
    isDie = false;
    isAtk = false;
    // A pooled unit returned in the middle of its scale pop would otherwise come back shrunk.
    transform().localScale = engine::Vector3(1, 1, 1);
    maxHp = data.hp;
    SetHp(data.hp);
    atkDmg = detail.atk;
    posIndex = detail.posIndex;
    currState = state_idle;
    ResetForSide(Pivot(), hpObj, hpBar);
}

void Dinosaur::GetAtk(int dmg) {
    ChangeWhiteMat();
    SetHp(hp - dmg);
}

void Dinosaur::Victory() {
    PlayAnim(state_victory);
}

void Dinosaur::SetHp(int value) {
    hp = value;
    if (hp <= 0) {
        hp = 0;
        Die();
    }
    UpdateHpBar();
}

void Dinosaur::FixedUpdate() {
    BattleManager* bm = BattleManager::instance;
    if (!isDie && bm && bm->state == G_STATE::BATTLE) MoveToTarget();
}

void Dinosaur::MoveToTarget() {
    if (isAtk) return;
    if (BattleManager::instance->state != G_STATE::END) FindTarget();
    BattleObj* t = target.get();
    if (!t || t->isDie) {
        if (currState != state_idle) PlayAnim(state_idle);
        return;
    }
    if (currState != state_run) PlayAnim(state_run);
    engine::Transform& self = transform();
    engine::Vector3 targetPos = t->transform().position();
    engine::Vector3 pos = self.position();
    float d = engine::Distance(targetPos, pos);
    engine::Transform* pivot = Pivot();
    if (d > atkRange) {
        engine::Vector3 dir = engine::Normalized(targetPos - pos);
        pos += engine::Vector3(dir.x, 0, dir.z) * speed * engine::Time::fixedDeltaTime();
        self.SetPosition(pos);
        if (pivot) TurnStep(*pivot, targetPos - pos);
    } else {
        if (pivot) TurnStep(*pivot, targetPos - pos);
        StartRoutine(Attack());
    }
}

engine::Routine Dinosaur::Attack() {
    isAtk = true;
    PlayAnim(state_atk);
    co_await engine::WaitSeconds(delayDmg);
    co_await engine::WaitSeconds(delayAtk);
    isAtk = false;
}

void Dinosaur::CheckAttack() {
    BattleObj* t = target.get();
    if (!t || t->isDie) return;
    int dmg = atkDmg;
    if (t->detail.type == ObjType::ALLY && Tutorial::instance &&
        (Tutorial::instance->tutorialStep == 1 || Tutorial::instance->tutorialStep == 2))
        dmg = atkDmg / 3;
    t->GetAtk(dmg);
    BattleManager* bm = BattleManager::instance;
    if (t->detail.type == ObjType::ENEMY) bm->SpawnDropMoney(t->CenterPosition(), atkDmg);
    PlayAtkSound();
    bm->SpawnHitEfx(t->CenterPosition() + BattleManager::kEfxOffset);
}

void Dinosaur::PlayAnim(const std::string& state) {
    if (anim) anim->Play(state);
    currState = state;
}

void Dinosaur::UpdateHpBar() {
    if (hpBar) hpBar->SetFillAmount(static_cast<float>(hp) / static_cast<float>(maxHp));
}

void Dinosaur::Die() {
    if (isDie) return;
    isDie = true;
    PlayAnim(state_die);
    if (BattleManager::instance) BattleManager::instance->CheckEndGame();
    if (col) col->isTrigger = true;
    if (hpObj) hpObj->SetActive(false);
}

engine::Transform* Dinosaur::Pivot() const {
    return anim ? anim->transform().parent() : nullptr;
}

}  // namespace game
