// A grid over the ground plane of one side's living units, so that a large side answers the
// nearest-unit search without measuring every unit. Built from the positions of one moment and
// searched with live positions: units may move by at most `drift` after the build.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace game {

class BattleObj;

class OpponentGrid {
public:
    // When this grid was built, so that a side is bucketed once per physics step.
    struct Stamp {
        double fixedTime = -1;
        const void* units = nullptr;
        size_t count = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp;
    int searches = 0;      // of this side in the stamp's step so far
    int lastSearches = 0;  // in the step before
    bool built = false;    // in the stamp's step
    bool valid = false;    // the build succeeded

    // Buckets the living units of `side`. The drift allowed after the build is `drift` or, when
    // larger, the farthest a living unit can run in one physics step. Returns false (and holds
    // nothing) when a position is not finite or too large to square in a float: the caller
    // then measures every unit.
    bool Build(const std::vector<BattleObj*>& side, float drift);
    // The same answer as PlainNearest on the side given to Build, provided no unit moved more
    // than the drift since, none was added and none came back to life.
    // `usable` is false when `from` is too far out or not finite: use PlainNearest then.
    BattleObj* Nearest(const std::vector<BattleObj*>& side, engine::Vector3 from,
                       bool& usable) const;

    // The living unit nearest to `from`, ties to the earlier one in the list.
    static BattleObj* PlainNearest(const std::vector<BattleObj*>& side, engine::Vector3 from);

private:
    float x0_ = 0, z0_ = 0, cell_ = 1, drift_ = 0;
    float scale_ = 1;   // the size of the coordinates, for the rounding allowance
    double slack_ = 0;  // how much farther than the nearest at the build a winner can have been
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> start_;  // per cell, into the slots; one past the end for the last
    // The slots: each living unit's position at the build and its side index, grouped by cell,
    // ascending within a cell. Packed so that a search reads no unit until it is a candidate.
    std::vector<float> xs_, ys_, zs_;
    std::vector<uint32_t> units_;
    // Scratch of Build, in side order.
    std::vector<float> bx_, by_, bz_;
    std::vector<uint32_t> bUnit_, cellOf_;
    size_t room_ = 0;  // units every per-unit array has room for
};

}  // namespace game
