// Hermite keyframe curves: shapes between keys, clamping outside them, degenerate curves.
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    AnimationCurve one({{0.3f, 2.f, 5.f, 5.f}});
    EXPECT_EQ(one.Evaluate(-1.f), 2.f);
    EXPECT_EQ(one.Evaluate(0.3f), 2.f);
    EXPECT_EQ(one.Evaluate(9.f), 2.f);
}

TEST(AnimationCurve, LinearEaseAndConstant) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    struct Case {
        float t, linear, ease;
    };
    // Ease-in-out on [0, 2] -> [0, 4] is 4 * (3s^2 - 2s^3) with s = t / 2.
    const Case cases[] = {{-1, 0, 0},        {0, 0, 0}, {0.5f, 1, 0.625f}, {1, 2, 2},
                          {1.5f, 3, 3.375f}, {2, 4, 4}, {3, 4, 4}};
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 4);
    for (const Case& c : cases) {
        EXPECT_NEAR(line.Evaluate(c.t), c.linear, 1e-5f) << c.t;
        EXPECT_NEAR(ease.Evaluate(c.t), c.ease, 1e-5f) << c.t;
    }
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.4f), 7.f);
    // Given backwards, the keys still come out in time order.
    EXPECT_NEAR(AnimationCurve::Linear(2, 4, 0, 0).Evaluate(0.5f), 1.f, 1e-5f);
}

TEST(AnimationCurve, TangentsScaleWithSegmentLength) {
    // One segment of length 2 with out slope 1 on the left and in slope 0 on the right:
    // h10 * dt * out = (s^3 - 2s^2 + s) * 2 at s = 0.5 is 0.25.
    AnimationCurve c({{0, 0, 0, 1}, {2, 0, 0, 0}});
    EXPECT_NEAR(c.Evaluate(1), 0.25f, 1e-6f);
    // Each segment uses its own keys: the pop overshoots and settles.
    AnimationCurve pop({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(pop.Evaluate(0.25f), 0.6f, 1e-5f);
    EXPECT_NEAR(pop.Evaluate(0.5f), 1.2f, 1e-6f);
    EXPECT_NEAR(pop.Evaluate(0.75f), 1.1f, 1e-5f);
    EXPECT_EQ(pop.Evaluate(1.02f), 1.f);
}

TEST(AnimationCurve, InfiniteTangentSteps) {
    float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_EQ(step.Evaluate(1.f), 5.f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    c.AddKey({1, 10, 0, 0});
    c.AddKey({0, 0, 0, 0});
    EXPECT_EQ(c.AddKey({0.5f, 5, 0, 0}), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys[0].time, 0.f);
    EXPECT_EQ(c.keys[2].time, 1.f);
    EXPECT_NEAR(c.Evaluate(0.5f), 5.f, 1e-6f);
}

}  // namespace
}  // namespace engine
