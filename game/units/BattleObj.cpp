// The unit base: target search, scale pop, hit reaction and the unit's sounds.
#include "game/units/BattleObj.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vectors.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle/BattleManager.h"
#include "game/units/SideDrift.h"
#include "game/units/SoundManager.h"

namespace game {

namespace {

constexpr float kScaleDuration = 0.25f;
// From this many units a side, a unit keeps the opponents near it between full searches: below
// it, measuring the side costs less than keeping the bound.
constexpr size_t kKeepFromUnits = 24;
// How much farther than the nearest an opponent may be and still be kept: about a slot, so a
// kept set lasts several steps of a run.
constexpr float kNearSkin = 1.5f;

// The rule of every search: the smallest distance as a float, ties to the unit offered first.
struct NearestSoFar {
    BattleObj* unit = nullptr;
    float distance = 0, square = 0;

    void Offer(BattleObj* candidate, float candidateSquare) {
        // The square root is correctly rounded and never decreasing, so a square no smaller
        // than the best one's cannot give a shorter distance (a NaN still goes on to compare).
        if (unit && candidateSquare >= square) return;
        float d = std::sqrt(candidateSquare);
        if (!unit || d < distance) {
            unit = candidate;
            distance = d;
            square = candidateSquare;
        }
    }
};

float SquareTo(const BattleObj* unit, engine::Vector3 from) {
    return engine::SqrMagnitude(unit->transform().position() - from);
}

struct Candidate {
    float square;
    uint16_t index;
};
// Scratch of the full searches; the game searches from one thread.
std::vector<float> g_squares;
std::vector<Candidate> g_candidates;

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
    if (!bm) return;
    const std::vector<BattleObj*>& side = IsAlly() ? bm->liObjEnemy : bm->liObjAlly;
    const engine::GameClock& clock = engine::Engine::Get().clock();
    const engine::Vector3 from = transform().position();
    BattleObj* best = nullptr;
    if (side.size() < kKeepFromUnits || side.size() > UINT16_MAX || !clock.inFixedStep ||
        bm->state != G_STATE::BATTLE) {
        near_.epoch = 0;
        best = NearestLivingOpponent(IsAlly(), from);
    } else {
        // Each unit moves itself at most once a step, by its StepReach, and the step's
        // separation runs after every search.
        SideDrift& drift = IsAlly() ? bm->enemyDrift : bm->allyDrift;
        drift.Update(side, {clock.fixedTime, side.data(), side.size()});
        best = NearestKept(side, drift, from);
        if (best) {
            ++searchCounts.kept;
            if (checkKept && best != PlainNearest(side, from)) ++searchCounts.contradicted;
        } else {
            ++searchCounts.measured;
            best = MeasureAndKeep(side, drift, from);
        }
    }
    if (best && best != target.get()) target = best;  // the same unit keeps its reference
}

// Every opponent left out was at least `others` from where the set was kept. Since then each
// has moved at most the side's travel between the two updates plus its own run within each of
// the two steps, and this unit as far as it has: while the nearest kept one is nearer than
// what is left of that, with room for the rounding of every measure here, no opponent left out
// can be as near, and the kept ones measured as the full search measures them give its answer.
BattleObj* BattleObj::NearestKept(const std::vector<BattleObj*>& side, const SideDrift& drift,
                                  engine::Vector3 from) const {
    if (near_.epoch == 0 || near_.epoch != drift.epoch()) return nullptr;
    const double own = std::sqrt(static_cast<double>(engine::SqrMagnitude(from - near_.from)));
    const double spread = drift.travel() - near_.travel + 2 * drift.reach();
    const double size = 1 + std::fabs(from.x) + std::fabs(from.y) + std::fabs(from.z);
    const double room = near_.others * (1 - 1e-5) - spread - own * (1 + 1e-5) - 1e-5 * size;
    NearestSoFar nearest;
    for (int k = 0; k < near_.count; ++k) {
        BattleObj* unit = side[near_.index[k]];
        if (!unit->isDie) nearest.Offer(unit, SquareTo(unit, from));
    }
    return nearest.unit && nearest.distance < room ? nearest.unit : nullptr;
}

BattleObj* BattleObj::MeasureAndKeep(const std::vector<BattleObj*>& side, const SideDrift& drift,
                                     engine::Vector3 from) {
    near_.epoch = 0;
    const size_t n = side.size();
    if (g_squares.size() < n) g_squares.resize(n);
    float* squares = g_squares.data();
    // The full search, with every living opponent's square kept (a dead one's as -1).
    NearestSoFar nearest;
    bool measurable = true;
    for (size_t i = 0; i < n; ++i) {
        BattleObj* unit = side[i];
        squares[i] = unit->isDie ? -1 : SquareTo(unit, from);
        if (unit->isDie) continue;
        measurable = measurable && !std::isnan(squares[i]);
        nearest.Offer(unit, squares[i]);
    }
    if (!nearest.unit || !measurable || drift.epoch() == 0 || !SideDrift::InRange(from))
        return nearest.unit;
    // The near ones: within the skin of the nearest, at most kNearMax of the nearest of them.
    const float reach = nearest.distance + kNearSkin;
    const float within = reach * reach;
    float othersSquare = std::numeric_limits<float>::infinity();
    g_candidates.clear();
    for (size_t i = 0; i < n; ++i) {
        const float square = squares[i];
        if (square < 0) continue;
        if (square <= within)
            g_candidates.push_back({square, static_cast<uint16_t>(i)});
        else
            othersSquare = std::min(othersSquare, square);
    }
    if (g_candidates.size() > static_cast<size_t>(kNearMax)) {
        auto nearer = [](const Candidate& a, const Candidate& b) {
            return a.square < b.square || (a.square == b.square && a.index < b.index);
        };
        std::nth_element(g_candidates.begin(), g_candidates.begin() + kNearMax, g_candidates.end(),
                         nearer);
        othersSquare = g_candidates[kNearMax].square;
        g_candidates.resize(kNearMax);
        std::sort(g_candidates.begin(), g_candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
    }
    near_.count = static_cast<int>(g_candidates.size());
    for (int k = 0; k < near_.count; ++k) near_.index[k] = g_candidates[k].index;
    near_.others = std::sqrt(static_cast<double>(othersSquare));
    near_.from = from;
    near_.travel = drift.travel();
    near_.epoch = drift.epoch();
    return nearest.unit;
}

BattleObj* BattleObj::NearestLivingOpponent(bool ally, engine::Vector3 from) {
    BattleManager* bm = BattleManager::instance;
    if (!bm || bm->state == G_STATE::END) return nullptr;
    return PlainNearest(ally ? bm->liObjEnemy : bm->liObjAlly, from);
}

BattleObj* BattleObj::PlainNearest(const std::vector<BattleObj*>& side, engine::Vector3 from) {
    NearestSoFar nearest;
    for (BattleObj* unit : side)
        if (!unit->isDie) nearest.Offer(unit, SquareTo(unit, from));
    return nearest.unit;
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
