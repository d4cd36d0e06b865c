// The unit base: target search, scale pop, hit reaction and the unit's sounds.
#include "game/units/BattleObj.h"

#include <cassert>

#include "engine/math/Vectors.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

constexpr float kTurnRadiansPerSecond = 5.f;
constexpr float kScaleDuration = 0.25f;

}  // namespace

void BattleObj::Init(const BObjDetail&) {}

void BattleObj::GetAtk(int) {
    ChangeWhiteMat();
}

void BattleObj::ActiveBattle() {}

void BattleObj::Victory() {}

void BattleObj::FindTarget() {
    BattleManager* bm = BattleManager::instance;
    assert(bm && "units need a BattleManager in the scene");
    if (bm->state == G_STATE::END) return;
    const std::vector<BattleObj*>& side = IsAlly() ? bm->liObjEnemy : bm->liObjAlly;
    engine::Vector3 self = transform().position();
    BattleObj* best = nullptr;
    float bestDistance = 0;
    for (BattleObj* unit : side) {
        if (unit->isDie) continue;
        float d = engine::Distance(unit->transform().position(), self);
        if (!best || d < bestDistance) {
            best = unit;
            bestDistance = d;
        }
    }
    if (best) target = best;
}

bool BattleObj::IsAlly() const {
    return detail.type == ObjType::ALLY;
}

void BattleObj::DoScale() {
    StartRoutine(CDoScale());
}

engine::Routine BattleObj::CDoScale() {
    float t = 0;
    const float duration = kScaleDuration;
    while (t < duration) {
        t += engine::Time::deltaTime();
        float s = BattleManager::instance
                      ? BattleManager::instance->curveScale.Evaluate(t / duration)
                      : 1.f;
        transform().localScale = engine::Vector3(1, 1, 1) * s;
        co_await engine::NextFrame();
    }
    transform().localScale = engine::Vector3(1, 1, 1);
}

void BattleObj::ChangeWhiteMat() {
    StartRoutine(CChangeWhiteMat());
}

// The hit reaction is a pause of the unit's look; it changes no material.
engine::Routine BattleObj::CChangeWhiteMat() {
    co_await engine::WaitSeconds(0.25f);
}

void BattleObj::PlayAtkSound() {
    PlaySound(atkSound);
}

void BattleObj::PlaySpawnSound() {
    PlaySound(spawnSound);
}

void BattleObj::PlayMergeSound() {
    PlaySound(mergeSound);
}

void BattleObj::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    SoundManager::PlayIfSoundOn(audioSource, clip);
}

engine::Vector3 BattleObj::CenterPosition() const {
    return center ? center->position() : transform().position();
}

bool BattleObj::HasLivingTarget() const {
    BattleObj* t = target.get();
    return t && !t->isDie;
}

void BattleObj::TurnStep(engine::Transform& pivot, engine::Vector3 wanted) {
    float maxRadians = kTurnRadiansPerSecond * engine::Time::fixedDeltaTime();
    engine::Vector3 dir = engine::RotateTowards(pivot.forward(), wanted, maxRadians, 0.f);
    pivot.SetRotation(engine::LookRotation(dir, engine::Vector3(0, 1, 0)));
}

void BattleObj::ResetForSide(engine::Transform* pivot, engine::GameObject* hpObj,
                             engine::Image* hpBar) {
    constexpr float kHpBarTilt = 47.8f;
    if (pivot) pivot->localRotation = engine::IdentityRotation();
    float yaw = detail.type == ObjType::ENEMY ? 180.f : 0.f;
    transform().localRotation = engine::Euler(0, yaw, 0);
    if (hpObj) hpObj->transform().localRotation = engine::Euler(kHpBarTilt, yaw, 0);
    if (hpBar && GlobalConfig::instance)
        hpBar->sprite =
            IsAlly() ? GlobalConfig::instance->spHpAlly : GlobalConfig::instance->spHpEnemy;
    if (hpObj) hpObj->SetActive(true);
    engine::MeshRenderer* look = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr;
    if (look) look->color = IsAlly() ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.5f, 0.5f, 1};
}

}  // namespace game
