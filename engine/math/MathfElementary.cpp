// Sines, logarithms and the rest in single precision, computed here rather than by the C
// library: the desktop's and the browser's libraries round some results differently in the last
// bit, and projections carry that into what the game prints. Each function reduces its argument
// exactly, sums a series in double precision (plain IEEE arithmetic, no fused multiply-add: the
// build turns contraction off) and rounds the result to float once, so every platform gives the
// same bits, nearly always the correctly rounded float and never more than one ulp away.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 28 significant bits, so k * part is exact for the
// k < 2^25 that the first reduction meets.
constexpr double kHalfPi1 = 0x1.921fb54p+0;
constexpr double kHalfPi2 = 0x1.10b461p-30;
constexpr double kHalfPi3 = 0x1.a62633145c06ep-58;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLn2Hi = 0x1.62e42feep-1;  // 28 bits: k * kLn2Hi is exact
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();

// Rounds to float as the conversion does, with what lies past the largest float going to
// infinity explicitly (an out-of-range conversion is undefined in C++).
float Narrow(double d) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // FLT_MAX plus half an ulp
    if (std::fabs(d) >= kRoundsToInfinity) return static_cast<float>(std::copysign(HUGE_VAL, d));
    return static_cast<float>(d);
}

// Nearest integer, ties to even, as nearbyint in the default rounding mode, for |x| < 2^51:
// adding 1.5 * 2^52 leaves no fraction bits to keep. Plain IEEE arithmetic, no library call.
double RoundToInteger(double x) {
    constexpr double kShifter = 0x1.8p52;
    return (x + kShifter) - kShifter;
}

// 2^k for the normal doubles' exponents, -1022 <= k <= 1023.
double TwoTo(int k) {
    uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The first 320 bits of 2/pi, for reducing arguments too large for the three-part split.
constexpr uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
                                       0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0};

// An argument as r + quadrant * pi/2 with |r| <= pi/4 (a hair more where x * 2/pi rounds).
struct Reduced {
    double r;
    int quadrant;  // 0..3
};

// |x| >= 2^25: x = m * 2^e with a 24-bit m, and x * 2/pi modulo 4 takes only the bits of 2/pi
// from weight 2 downwards, times m: a 192-bit window of them is exact to far below a float.
Reduced ReduceLarge(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t m = (bits & 0x7FFFFF) | 0x800000;
    const int e = static_cast<int>((bits >> 23) & 0xFF) - 150;  // >= 2 here
    const int start = e - 2;                                    // first bit of weight 2
    const int word = start / 32, shift = start % 32;
    uint32_t window[6];
    for (int j = 0; j < 6; ++j) {
        uint32_t hi = kTwoOverPiBits[word + j], lo = kTwoOverPiBits[word + j + 1];
        window[j] = shift == 0 ? hi : (hi << shift) | (lo >> (32 - shift));
    }
    // product = m * window: two integer bits on top, then the fraction.
    uint32_t product[6];
    uint64_t carry = 0;
    for (int j = 5; j >= 0; --j) {
        uint64_t p = static_cast<uint64_t>(window[j]) * m + carry;
        product[j] = static_cast<uint32_t>(p);
        carry = p >> 32;
    }
    int quadrant = static_cast<int>(product[0] >> 30);
    uint64_t hi = (static_cast<uint64_t>(product[0] & 0x3FFFFFFF) << 34) |
                  (static_cast<uint64_t>(product[1]) << 2) | (product[2] >> 30);
    uint64_t lo = (static_cast<uint64_t>(product[2]) << 34) |
                  (static_cast<uint64_t>(product[3]) << 2) | (product[4] >> 30);
    bool negative = false;
    if (hi >> 63) {  // fraction >= 1/2: round the quadrant up, the remainder goes negative
        quadrant = (quadrant + 1) & 3;
        hi = ~hi;
        lo = ~lo + 1;
        if (lo == 0) ++hi;
        negative = true;
    }
    double fraction =
        std::ldexp(static_cast<double>(hi), -64) + std::ldexp(static_cast<double>(lo), -128);
    double r = fraction * kHalfPi;
    if (negative) r = -r;
    if (x < 0) {
        r = -r;
        quadrant = (4 - quadrant) & 3;
    }
    return {r, quadrant};
}

Reduced Reduce(float x) {
    double d = x;
    if (std::fabs(d) <= kQuarterPi) return {d, 0};
    if (std::fabs(d) >= 0x1p25) return ReduceLarge(x);
    double k = RoundToInteger(d * kTwoOverPi);
    double r = ((d - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return {r, static_cast<int>(static_cast<int64_t>(k) & 3)};
}

// Taylor series on |r| <= pi/4: the first omitted terms are below 1e-17 relative.
double SinKernel(double r) {
    if (r == 0) return r;  // r - r * z * p would turn -0 into +0
    const double z = r * r;
    double p = -1.0 / 355687428096000.0;  // -1/17!
    p = p * z + 1.0 / 1307674368000.0;
    p = p * z - 1.0 / 6227020800.0;
    p = p * z + 1.0 / 39916800.0;
    p = p * z - 1.0 / 362880.0;
    p = p * z + 1.0 / 5040.0;
    p = p * z - 1.0 / 120.0;
    p = p * z + 1.0 / 6.0;
    return r - r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 1.0 / 2.0;
    return 1.0 + z * p;
}

// Sine of the reduced argument shifted by `shift` quarter turns (1 gives the cosine).
double SinQuadrant(Reduced a, int shift) {
    switch ((a.quadrant + shift) & 3) {
        case 0:
            return SinKernel(a.r);
        case 1:
            return CosKernel(a.r);
        case 2:
            return -SinKernel(a.r);
        default:
            return -CosKernel(a.r);
    }
}

// atan on any double: past 1 by atan(t) = pi/2 - atan(1/t), then two half-angle steps
// t / (1 + sqrt(1 + t^2)) bring |t| under tan(pi/16), where 13 terms of the series suffice.
double AtanD(double t) {
    if (std::isnan(t)) return t;
    double a = std::fabs(t);
    bool inverted = a > 1.0;
    if (inverted) a = 1.0 / a;
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    const double z = a * a;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 1; n -= 2) p = (n % 4 == 1 ? 1.0 : -1.0) / n + z * p;
    double result = 4.0 * (a * p);
    if (inverted) result = kHalfPi - result;
    return std::signbit(t) ? -result : result;
}

double Atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0 && x == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (std::isinf(y) && std::isinf(x))
        return std::copysign(x > 0 ? kQuarterPi : kThreeQuarterPi, y);
    if (std::fabs(y) <= std::fabs(x)) {
        double a = AtanD(y / x);
        if (x > 0) return a;
        return std::signbit(y) ? a - kPi : a + kPi;
    }
    return (y > 0 ? kHalfPi : -kHalfPi) - AtanD(x / y);
}

// e^r on |r| <= ln2/2 (and a little more): 14 terms of the series.
double ExpKernel(double r) {
    double p = 1.0 / 6227020800.0;  // 1/13!
    const double inverseFactorials[] = {1.0 / 479001600.0,
                                        1.0 / 39916800.0,
                                        1.0 / 3628800.0,
                                        1.0 / 362880.0,
                                        1.0 / 40320.0,
                                        1.0 / 5040.0,
                                        1.0 / 720.0,
                                        1.0 / 120.0,
                                        1.0 / 24.0,
                                        1.0 / 6.0,
                                        1.0 / 2.0,
                                        1.0,
                                        1.0};
    for (double c : inverseFactorials) p = p * r + c;
    return p;
}

// e^x for the doubles a float result can come from; beyond them the float is 0 or infinite.
double ExpD(double x) {
    if (std::isnan(x)) return x;
    if (x > 200) return std::numeric_limits<double>::infinity();
    if (x < -200) return 0;
    double k = RoundToInteger(x * kInvLn2);
    double r = (x - k * kLn2Hi) - k * kLn2Lo;
    return ExpKernel(r) * TwoTo(static_cast<int>(k));
}

// ln of a positive finite double as exponent * ln2 plus ln(m), m in [sqrt(1/2), sqrt(2)),
// where ln(m) = 2 atanh(s) with s = (m - 1) / (m + 1) and |s| < 0.172.
struct Logarithm {
    int exponent;
    double lnMantissa;
};
// x positive, finite and normal (every float is, as a double).
Logarithm LogParts(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>(bits >> 52) - 1022;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | (uint64_t{1022} << 52);  // m in [0.5, 1)
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m < kSqrtHalf) {
        m *= 2;
        --e;
    }
    const double s = (m - 1) / (m + 1), z = s * s;
    double p = 1.0 / 23.0;
    for (int n = 21; n >= 1; n -= 2) p = p * z + 1.0 / n;
    return {e, 2 * s * p};
}

double LogD(double x) {
    Logarithm l = LogParts(x);
    return l.exponent * kLn2Hi + (l.exponent * kLn2Lo + l.lnMantissa);
}

// The special values of log and log2: NaN below 0, -inf at 0, inf at inf.
bool LogSpecial(float f, float* out) {
    if (std::isnan(f) || f < 0)
        *out = kFloatNaN;
    else if (f == 0)
        *out = -kFloatInf;
    else if (std::isinf(f))
        *out = f;
    else
        return false;
    return true;
}

bool IsOddInteger(float f) {
    return std::fabs(f) < 0x1p24f && std::fmod(f, 2.f) != 0 && std::nearbyint(f) == f;
}

}  // namespace

float Mathf::Sin(float f) {
    if (!std::isfinite(f)) return kFloatNaN;
    return static_cast<float>(SinQuadrant(Reduce(f), 0));
}

float Mathf::Cos(float f) {
    if (!std::isfinite(f)) return kFloatNaN;
    return static_cast<float>(SinQuadrant(Reduce(f), 1));
}

float Mathf::Tan(float f) {
    if (!std::isfinite(f)) return kFloatNaN;
    Reduced a = Reduce(f);
    double s = SinKernel(a.r), c = CosKernel(a.r);
    return static_cast<float>(a.quadrant & 1 ? -c / s : s / c);
}

float Mathf::Asin(float f) {
    if (std::isnan(f) || std::fabs(f) > 1) return kFloatNaN;
    double d = f;
    return static_cast<float>(Atan2D(d, std::sqrt((1 - d) * (1 + d))));
}

float Mathf::Acos(float f) {
    if (std::isnan(f) || std::fabs(f) > 1) return kFloatNaN;
    double d = f;
    return static_cast<float>(Atan2D(std::sqrt((1 - d) * (1 + d)), d));
}

float Mathf::Atan(float f) {
    return static_cast<float>(AtanD(f));
}

float Mathf::Atan2(float y, float x) {
    return static_cast<float>(Atan2D(y, x));
}

float Mathf::Exp(float f) {
    return Narrow(ExpD(f));
}

float Mathf::Exp2(float f) {
    if (std::isnan(f)) return f;
    if (f > 200) return kFloatInf;
    if (f < -200) return 0;
    double k = RoundToInteger(f);
    return Narrow(ExpD((f - k) * kLn2) * TwoTo(static_cast<int>(k)));
}

float Mathf::Log(float f) {
    float special;
    if (LogSpecial(f, &special)) return special;
    return static_cast<float>(LogD(f));
}

float Mathf::Log2(float f) {
    float special;
    if (LogSpecial(f, &special)) return special;
    Logarithm l = LogParts(f);
    return static_cast<float>(l.exponent + l.lnMantissa * kInvLn2);
}

float Mathf::Pow(float f, float p) {
    // The special cases of the C library's pow, in its order.
    if (p == 0 || f == 1) return 1;
    if (std::isnan(f) || std::isnan(p)) return kFloatNaN;
    if (f == 0) {
        if (p < 0) return IsOddInteger(p) ? std::copysign(kFloatInf, f) : kFloatInf;
        return IsOddInteger(p) ? f : 0.f;
    }
    if (std::isinf(p)) {
        if (f == -1) return 1;
        return (std::fabs(f) < 1) == (p < 0) ? kFloatInf : 0.f;
    }
    if (std::isinf(f)) {
        float magnitude = p < 0 ? 0.f : kFloatInf;
        return f < 0 && IsOddInteger(p) ? -magnitude : magnitude;
    }
    bool negate = false;
    if (f < 0) {
        if (std::nearbyint(p) != p) return kFloatNaN;
        negate = IsOddInteger(p);
    }
    float magnitude = Narrow(ExpD(p * LogD(std::fabs(f))));
    return negate ? -magnitude : magnitude;
}

float Mathf::Cbrt(float f) {
    if (!std::isfinite(f) || f == 0) return f;
    int e;
    double m = std::frexp(std::fabs(static_cast<double>(f)), &e);
    int rest = ((e % 3) + 3) % 3;  // m * 2^rest in [0.5, 4), the exponent left a multiple of 3
    m = std::ldexp(m, rest);
    // Newton from the chord through (1/2, cbrt(1/2)) and (4, cbrt(4)), within 12%: the error
    // squares with each step, so five reach double precision.
    double y = 0.6808 + 0.2266 * m;
    for (int i = 0; i < 5; ++i) y = (2 * y + m / (y * y)) / 3;
    return static_cast<float>(std::copysign(std::ldexp(y, (e - rest) / 3), f));
}

}  // namespace engine
