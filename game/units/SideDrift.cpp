// Each update measures every living unit's move since the one before; the side's travel grows
// by the longest, rounded up.
#include "game/units/SideDrift.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "game/units/BattleObj.h"

namespace game {

namespace {

// Epochs are never reused, so a set kept under another manager's bound never matches.
uint64_t g_lastEpoch = 0;

constexpr float kMaxCoordinate = 1e15f;

}  // namespace

bool SideDrift::InRange(engine::Vector3 p) {
    return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
           std::fabs(p.z) <= kMaxCoordinate;
}

void SideDrift::Restart(const std::vector<BattleObj*>& side) {
    const size_t n = side.size();
    last_.resize(n);
    alive_.resize(n);
    travel_ = 0;
    reach_ = 0;
    bool finite = true;
    for (size_t i = 0; i < n; ++i) {
        BattleObj* unit = side[i];
        alive_[i] = !unit->isDie;
        last_[i] = unit->transform().position();
        if (unit->isDie) continue;
        finite = finite && InRange(last_[i]);
        reach_ = std::max(reach_, static_cast<double>(unit->StepReach()));
    }
    epoch_ = finite ? ++g_lastEpoch : 0;
}

void SideDrift::Update(const std::vector<BattleObj*>& side, const Stamp& now) {
    if (stamp_ == now) return;
    const bool sameList = stamp_.units == now.units && stamp_.count == now.count;
    stamp_ = now;
    if (!sameList || epoch_ == 0) return Restart(side);
    float farthest = 0;  // squared
    BattleObj* const* list = side.data();
    engine::Vector3* last = last_.data();
    unsigned char* alive = alive_.data();
    float fastest = 0;
    for (size_t i = 0, n = side.size(); i < n; ++i) {
        BattleObj* unit = list[i];
        if (unit->isDie) {
            alive[i] = 0;
            continue;
        }
        if (!alive[i]) return Restart(side);
        engine::Vector3 p = unit->transform().position();
        float moved = engine::SqrMagnitude(p - last[i]);
        // A NaN fails this too.
        if (!(moved <= farthest)) {
            if (!InRange(p)) return Restart(side);
            farthest = moved;
        }
        last[i] = p;
        fastest = std::max(fastest, unit->StepReach());
    }
    // Rounded up: the squares and the root were worked in floats.
    travel_ += std::sqrt(static_cast<double>(farthest)) * (1 + 1e-5) + 1e-7;
    reach_ = std::max(reach_, static_cast<double>(fastest));
}

}  // namespace game
