// The fighter part of both unit families: a new life, hits, death and turning.
#include "game/units/Fighter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vectors.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleManager.h"
#include "game/data/GlobalConfig.h"

namespace game {

namespace {

constexpr float kTurnRadiansPerSecond = 5.f;

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

void Fighter::Init(const BObjDetail& data) {
    detail = data;
    isDie = false;
    // A pooled unit returned in the middle of its scale pop would otherwise come back shrunk.
    transform().localScale = engine::Vector3(1, 1, 1);
    maxHp = data.hp;
    SetHp(data.hp);
    atkDmg = detail.atk;
    posIndex = detail.posIndex;
    currState = state_idle;
    ResetForSide();
}

void Fighter::GetAtk(int dmg) {
    ChangeWhiteMat();
    SetHp(hp - dmg);
}

void Fighter::Victory() {
    PlayAnim(state_victory);
}

void Fighter::SetHp(int value) {
    hp = value;
    if (hp <= 0) {
        hp = 0;
        Die();
    }
    UpdateHpBar();
}

void Fighter::PlayAnim(const std::string& state) {
    if (anim) anim->Play(state);
    currState = state;
}

void Fighter::TurnTowards(engine::Vector3 targetPos) {
    engine::Transform* pivot = Pivot();
    if (!pivot) return;
    // Units turn about the vertical only, so the turn is a step of the yaw: at most the turn
    // rate times the physics step, straight onto the target's bearing once within reach.
    engine::Vector3 wanted = targetPos - transform().position();
    if (wanted.x * wanted.x + wanted.z * wanted.z <= 1e-10f) return;  // no bearing to turn to
    // The same offset as the last step that found the model facing it faces it still: the
    // yaws it was measured against have not moved since.
    if (facing_ && SameBits(wanted.x, facingX_) && SameBits(wanted.z, facingZ_)) return;
    constexpr float kPi = 3.14159265358979f;
    float maxRadians = kTurnRadiansPerSecond * engine::Time::fixedDeltaTime();
    float bearing = engine::Mathf::Atan2(wanted.x, wanted.z) - rootYaw_;
    float diff = engine::Mathf::Remainder(bearing - pivotYaw_, 2 * kPi);
    if (diff == 0) {  // already facing it
        facing_ = true;
        facingX_ = wanted.x;
        facingZ_ = wanted.z;
        return;
    }
    facing_ = false;
    pivotYaw_ =
        engine::Mathf::Remainder(pivotYaw_ + std::clamp(diff, -maxRadians, maxRadians), 2 * kPi);
    pivot->localRotation = engine::AxisRotation(pivotYaw_, engine::Vector3(0, 1, 0));
}

void Fighter::ResetForSide() {
    constexpr float kHpBarTilt = 47.8f;
    if (engine::Transform* pivot = Pivot()) pivot->localRotation = engine::IdentityRotation();
    float yaw = detail.type == ObjType::ENEMY ? 180.f : 0.f;
    rootYaw_ = glm::radians(yaw);
    pivotYaw_ = 0;
    facing_ = false;
    transform().localRotation = engine::Euler(0, yaw, 0);
    if (hpObj) hpObj->transform().localRotation = engine::Euler(kHpBarTilt, yaw, 0);
    if (hpBar && GlobalConfig::instance)
        hpBar->sprite =
            IsAlly() ? GlobalConfig::instance->spHpAlly : GlobalConfig::instance->spHpEnemy;
    if (hpObj) hpObj->SetActive(true);
    engine::MeshRenderer* look = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr;
    if (look) look->color = IsAlly() ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.5f, 0.5f, 1};
    if (look) look->flash = 0;  // a pooled unit may have gone mid-flash
}

engine::Transform* Fighter::Pivot() const {
    return anim ? anim->transform().parent() : nullptr;
}

void Fighter::UpdateHpBar() {
    if (hpBar) hpBar->SetFillAmount(static_cast<float>(hp) / static_cast<float>(maxHp));
}

void Fighter::Die() {
    if (isDie) return;
    isDie = true;
    PlayAnim(state_die);
    if (BattleManager::instance) BattleManager::instance->CheckEndGame();
    if (col) col->isTrigger = true;
    if (hpObj) hpObj->SetActive(false);
}

}  // namespace game
