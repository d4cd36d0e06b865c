// Rounding, clamping and angle helpers that the game's arithmetic depends on.
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace engine {
namespace {

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value too large for int
// stops at the largest int, and NaN gives 0.
TEST(Mathf, RoundToIntIsHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},           {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2},         {0.49f, 0}, {0.51f, 1}, {-0.51f, -1},
                          {7.f, 7},    {1e10f, 2147483647}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

// Floor goes towards minus infinity, not towards zero, so -0.5 gives -1, while its ceiling is 0.
TEST(Mathf, FloorAndCeil) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
}

TEST(Mathf, ClampChecksMinThenMax) {
    struct Case {
        float v, min, max, out;
    };
    // With min 10 and max 0, the value 5 is first raised to 10 and then cut to 0. Code that
    // skipped the second check after the first had acted would return 10.
    const Case cases[] = {{5, 0, 10, 5},  {-1, 0, 10, 0}, {11, 0, 10, 10},
                          {5, 10, 0, 0},  // min > max: min applied first, then max wins
                          {-5, 10, 0, 0}, {15, 10, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Clamp(c.v, c.min, c.max), c.out) << c.v << " " << c.min << " " << c.max;
        // The table holds whole numbers only, so the int overload can be held to the same results.
        EXPECT_EQ(Mathf::Clamp(int(c.v), int(c.min), int(c.max)), int(c.out));
    }
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.f);
}

TEST(Mathf, Interpolation) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.f);
    // Lerp limits the fraction to 1 and stops at 4; the unclamped form goes on to 2 + 2 * 2 = 6.
    EXPECT_EQ(Mathf::Lerp(2, 4, 2.f), 4.f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2.f), 6.f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.f);
    // Equal ends would mean dividing by zero; the answer is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.f);
    // The step of 3 is longer than the distance of 1, so it ends on the target and does not
    // overshoot.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.f);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.0001f));
    // The allowed gap grows with the values: 0.5 is accepted at a million, while 0.0001 is too
    // much at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.f, 0.f));
    EXPECT_FALSE(Mathf::Approximately(0.f, 1e-30f));
}

TEST(Mathf, SignAndWrapping) {
    // Zero counts as positive, so the result is never 0 here.
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
    EXPECT_EQ(Mathf::Sign(-2.f), -1.f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.f);
    // The value climbs to 3 and comes back, so 4 gives 2. A full trip is 6 long, so 7 gives the
    // same as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1.f);
    // The short way round: 10 - 350 = -340, which is 20 after a full turn. A half turn comes out
    // as 180, not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180.f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.f, Mathf::PI);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

// Comparing bits tells -0 from +0, which == treats as equal.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Remainder must give the library's bits everywhere, so the turn it serves is the same on every
// build: swept over the neighbours of every boundary of its short path and a dense grid.
TEST(Mathf, RemainderGivesTheLibrarysBits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMin = std::numeric_limits<float>::min();
    constexpr float kMax = std::numeric_limits<float>::max();
    // Besides ordinary divisors these include a negative one, the smallest normal float, a
    // denormal, the largest float, zero, infinity and NaN.
    const float divisors[] = {2 * Mathf::PI, -2 * Mathf::PI, 1.f,   3.f, 0.75f, 1e-30f, kMin,
                              kMin / 4,      kMax,           1e30f, 0.f, kInf,  NAN};
    for (float y : divisors) {
        std::vector<float> xs = {0.f, -0.f, kInf, -kInf, NAN, kMax, -kMax, kMin, -kMin};
        const float ay = std::fabs(y);
        // The half multiples are ties, where the quotient goes to the even number: 1.5y takes
        // quotient 2 and leaves -0.5y, and 2.5y also takes 2 and leaves +0.5y. A single step to
        // either side can change the quotient.
        for (float edge : {0.f, ay / 2, ay, 1.5f * ay, 2 * ay, 2.5f * ay, 3 * ay}) {
            for (float sign : {1.f, -1.f}) {
                float up = sign * edge, down = sign * edge;
                // Takes the edge itself and the next 63 floats in both directions.
                for (int i = 0; i < 64; ++i) {
                    xs.push_back(up);
                    xs.push_back(down);
                    up = std::nextafter(up, kInf);
                    down = std::nextafter(down, -kInf);
                }
            }
        }
        // A grid of 8001 points from -4 to 4 times the divisor, in steps of a thousandth.
        for (int i = -4000; i <= 4000; ++i) xs.push_back(ay * static_cast<float>(i) / 1000.f);
        for (float x : xs) {
            float want = std::remainder(x, y), got = Mathf::Remainder(x, y);
            // NaN has many bit patterns, so only being NaN is compared.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << x << " rem " << y;
            else
                EXPECT_EQ(Bits(got), Bits(want))
                    << x << " rem " << y << ": " << got << " vs " << want;
        }
    }
}

}  // namespace
}  // namespace engine
