// The seeded generator: same seed, same sequence; ranges keep their bounds.
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedGivesSameSequence) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    Random::InitState(43);
    std::vector<int> other;
    for (int i = 0; i < 50; ++i) other.push_back(Random::Range(0, 1000));
    EXPECT_NE(first, other);
}

TEST(Random, SequenceIsFixedAcrossLibraries) {
    // mt19937's raw output is fixed by the standard; the range mapping is ours, so these
    // values must hold on every platform. A change here breaks saved replays of the seed.
    Random::InitState(Random::kDefaultSeed);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(Random::Range(0, 100));
    EXPECT_EQ(got, (std::vector<int>{81, 13, 90, 83, 12, 96}));
}

TEST(Random, IntRangeExcludesUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    int wide = Random::Range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);
}

TEST(Random, FloatRangeIsInclusive) {
    Random::InitState(9);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        float u = Random::value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
}

}  // namespace
}  // namespace engine
