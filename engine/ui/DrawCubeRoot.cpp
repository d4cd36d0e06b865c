#include "engine/ui/DrawCubeRoot.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace engine {

float DrawCubeRoot(float u) {
    assert(u >= 0 && u < 1 && "DrawCubeRoot takes a draw in [0, 1)");
    if (u == 0) return u;
    // u = m * 2^e, m in [1/2, 1); the exponent is made a multiple of 3, the rest goes into m.
    double d = u;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int e = static_cast<int>(bits >> 52) - 1022;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | (uint64_t{1022} << 52);
    double m;
    std::memcpy(&m, &bits, sizeof m);
    const int rest = ((e % 3) + 3) % 3;
    static constexpr double kScale[] = {1, 2, 4};
    static constexpr double kCbrtScale[] = {1, 1.2599210498948731648, 1.5874010519681994748};
    const double x = m * kScale[rest];
    // A quadratic through cbrt at the Chebyshev nodes of [1/2, 1) (within 9e-4), then two
    // Halley steps, each cubing the error: far below a float's rounding, so the float is the one
    // Mathf::Cbrt's five Newton steps reach (checked for every draw by the tests).
    double y = (0.49660828082549546 + m * (0.6882345395528322 + m * -0.18528691390942065)) *
               kCbrtScale[rest];
    for (int i = 0; i < 2; ++i) {
        const double y3 = y * y * y;
        y = y * (y3 + 2 * x) / (2 * y3 + x);
    }
    // 2^((e - rest) / 3) is exact in float for every draw: u >= 2^-24 gives an exponent >= -8.
    const uint32_t scaleBits = static_cast<uint32_t>((e - rest) / 3 + 127) << 23;
    float scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return static_cast<float>(y) * scale;
}

}  // namespace engine
