// Seeded generator and range mapping; see Random.h. std::mt19937's output is fixed by the
// C++ standard, the distributions are not, hence the hand-written mappings below.
#include "engine/math/Random.h"

#include <random>

namespace engine {

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(Random::kDefaultSeed);
    return generator;
}

uint32_t Next() {
    return static_cast<uint32_t>(Generator()());
}

// Uniform integer in [0, range) for range >= 1: multiply-shift with rejection of the few
// low products that would bias the result (Lemire's method).
uint32_t Below(uint32_t range) {
    uint64_t product = static_cast<uint64_t>(Next()) * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        uint32_t threshold = static_cast<uint32_t>(-range) % range;
        while (low < threshold) {
            product = static_cast<uint64_t>(Next()) * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    auto range = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + Below(range));
}

float Random::Range(float a, float b) {
    float t = value();
    float r = a + (b - a) * t;
    // Rounding of a + (b - a) can overshoot b by one ulp; keep the promise of [a, b].
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

float Random::value() {
    // Both ends reachable: 0 and 2^32 - 1 map to exactly 0 and 1.
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

}  // namespace engine
