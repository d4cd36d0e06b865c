// The particle's cube root against the engine's, over every draw a particle system can make.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/math/Mathf.h"
#include "engine/ui/DrawCubeRoot.h"

using engine::DrawCubeRoot;
using engine::Mathf;

TEST(DrawCubeRoot, SameBitsAsMathfForEveryDraw) {
    // Draws are k / 2^24; all 2^24 of them, so no rounding case is left to chance.
    int mismatches = 0;
    for (uint32_t k = 0; k < (1u << 24); ++k) {
        const float u = static_cast<float>(k) * (1.f / 16777216.f);
        const float fast = DrawCubeRoot(u), slow = Mathf::Cbrt(u);
        if (std::memcmp(&fast, &slow, sizeof fast) != 0 && ++mismatches <= 5)
            ADD_FAILURE() << "k = " << k << ": " << fast << " against " << slow;
    }
    EXPECT_EQ(mismatches, 0);
}
