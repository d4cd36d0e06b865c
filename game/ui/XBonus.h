// One sector of the result screen's dial: its centre in the arrow's range (-360..0 degrees)
// and the multiplier it offers.
#pragma once

namespace game {

struct XBonus {
    int degree = 0;
    int x = 1;
    // The arrow angle z (in -360..0) lies in this sector: 22.5 degrees below the centre to 22
    // above (the upper bound is whole), so neighbours 45 apart leave a half-degree gap.
    bool Contains(float z) const {
        return z >= static_cast<float>(degree) - 22.5f && z <= static_cast<float>(degree + 22);
    }
};

}  // namespace game
