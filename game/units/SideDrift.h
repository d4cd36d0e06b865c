// How far one side's living units can have moved since an earlier moment of a battle, so that a
// unit may keep the opponents near it without measuring the whole side again. Brought up to
// date once per physics step, at the side's first search.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace game {

class BattleObj;

class SideDrift {
public:
    // The moment of an update: a physics step, and the side's list as it was.
    struct Stamp {
        double fixedTime = -1;
        const void* units = nullptr;
        size_t count = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Measures each living unit's move since the last update. A new list, a unit that came back
    // to life or a position out of range (not finite, or past 1e15) starts a new epoch: nothing
    // measured before it bounds anything after.
    void Update(const std::vector<BattleObj*>& side, const Stamp& now);

    // Within 1e15 on every axis, where a squared distance cannot overflow a float; false for a
    // NaN or an infinity too.
    static bool InRange(engine::Vector3 p);

    // Zero while the side holds a position out of range: no bound then.
    uint64_t epoch() const { return epoch_; }
    // Between two updates of one epoch no living unit moved farther than the difference of
    // their travels.
    double travel() const { return travel_; }
    // The most a living unit of the side has run itself within one physics step this epoch;
    // within a step a unit may have moved so far since the update.
    double reach() const { return reach_; }

private:
    void Restart(const std::vector<BattleObj*>& side);

    Stamp stamp_;
    std::vector<engine::Vector3> last_;  // per unit, where the last update saw it
    std::vector<unsigned char> alive_;   // per unit, alive at the last update
    uint64_t epoch_ = 0;
    double travel_ = 0;
    double reach_ = 0;
};

}  // namespace game
