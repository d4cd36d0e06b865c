// The unit base: target search, scale pop, hit reaction and the unit's sounds.
#include "game/units/BattleObj.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Vectors.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle/BattleManager.h"
#include "game/units/OpponentGrid.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

constexpr float kScaleDuration = 0.25f;
// Below this many units a side is measured unit by unit: bucketing costs more than it saves.
constexpr size_t kGridFromUnits = 24;
// Fewer searches of a side in a physics step than this do not pay for bucketing it (measured
// on full boards: the build costs about as much as ten searches save).
constexpr int kGridFromSearches = 10;

}  // namespace

void BattleObj::Init(const BObjDetail&) {}

void BattleObj::GetAtk(int) {
    ChangeWhiteMat();
}

void BattleObj::ActiveBattle() {}

void BattleObj::Victory() {}

void BattleObj::FindTarget() {
    assert(BattleManager::instance && "units need a BattleManager in the scene");
    BattleObj* best = NearestLivingOpponent(IsAlly(), transform().position());
    if (best && best != target.get()) target = best;  // the same unit keeps its reference
}

BattleObj* BattleObj::NearestLivingOpponent(bool ally, engine::Vector3 from) {
    BattleManager* bm = BattleManager::instance;
    if (!bm || bm->state == G_STATE::END) return nullptr;
    const std::vector<BattleObj*>& side = ally ? bm->liObjEnemy : bm->liObjAlly;
    // Large sides are bucketed once per physics step: measuring every opponent from every unit
    // grows with the square of the board.
    const engine::GameClock& clock = engine::Engine::Get().clock();
    if (side.size() < kGridFromUnits || !clock.inFixedStep || bm->state != G_STATE::BATTLE)
        return OpponentGrid::PlainNearest(side, from);
    OpponentGrid& grid = ally ? bm->enemyGrid : bm->allyGrid;
    OpponentGrid::Stamp now{clock.fixedTime, side.data(), side.size()};
    if (!(grid.stamp == now)) {
        grid.stamp = now;
        grid.lastSearches = grid.searches;
        grid.searches = 0;
        grid.built = false;
    }
    // A step with few searches is cheaper measured unit by unit; the previous step's count
    // foretells this one's.
    ++grid.searches;
    if (grid.lastSearches < kGridFromSearches) return OpponentGrid::PlainNearest(side, from);
    if (!grid.built) {
        grid.built = true;
        // Each unit moves itself at most once a step (its StepReach, which the build allows
        // for); the step's separation runs after every search.
        grid.valid = grid.Build(side, 0);
    }
    bool usable = false;
    BattleObj* best = grid.valid ? grid.Nearest(side, from, usable) : nullptr;
    return usable ? best : OpponentGrid::PlainNearest(side, from);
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

// The hit reaction: the model flashes white and fades back over a quarter of a second.
engine::Routine BattleObj::CChangeWhiteMat() {
    engine::Ref<engine::MeshRenderer> look(mesh ? mesh->GetComponent<engine::MeshRenderer>()
                                                : nullptr);
    constexpr float kSeconds = 0.25f;
    for (float left = kSeconds; left > 0; left -= engine::Time::deltaTime()) {
        if (engine::MeshRenderer* m = look.get()) m->flash = 0.85f * left / kSeconds;
        co_await engine::NextFrame();
    }
    if (engine::MeshRenderer* m = look.get()) m->flash = 0;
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

}  // namespace game
