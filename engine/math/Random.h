// The game's one random generator: a seeded Mersenne Twister with our own mapping to ranges,
// so a given seed yields the same sequence on every standard library (desktop and web).
#pragma once

#include <cstdint>

namespace engine {

struct Random {
    static constexpr uint32_t kDefaultSeed = 5489u;

    // Restarts the sequence; the generator starts at kDefaultSeed, so runs are reproducible.
    static void InitState(uint32_t seed);
    // Integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    // Float in [a, b] (also when b < a: then in [b, a]).
    static float Range(float a, float b);
    // Float in [0, 1].
    static float value();
};

}  // namespace engine
