// Scalar helpers in single precision; see Mathf.h for the rules each one follows.
#include "engine/math/Mathf.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Float to int without undefined behaviour for NaN or out-of-range values: NaN gives 0 and
// the rest saturate, so bad outside data cannot crash a conversion.
int SaturateToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.f) return std::numeric_limits<int>::max();
    if (f < -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

}  // namespace

int Mathf::RoundToInt(float f) {
    return SaturateToInt(std::nearbyint(f));
}
float Mathf::Round(float f) {
    return std::nearbyint(f);
}
int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}
float Mathf::Floor(float f) {
    return std::floor(f);
}
float Mathf::Ceil(float f) {
    return std::ceil(f);
}

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.f, 1.f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

float Mathf::Sign(float f) {
    return f >= 0.f ? 1.f : -1.f;
}
float Mathf::Abs(float f) {
    return std::fabs(f);
}
int Mathf::Abs(int v) {
    return v < 0 ? -v : v;
}
float Mathf::Min(float a, float b) {
    return a < b ? a : b;
}
float Mathf::Max(float a, float b) {
    return a > b ? a : b;
}
int Mathf::Min(int a, int b) {
    return a < b ? a : b;
}
int Mathf::Max(int a, int b) {
    return a > b ? a : b;
}
float Mathf::Sqrt(float f) {
    return std::sqrt(f);
}

float Mathf::Remainder(float x, float y) {
    const float ay = std::fabs(y);
    // A normal finite y halves exactly. Up to half of it the quotient rounds to 0 (a tie too, as
    // 0 is even); past that and under one and a half it rounds to 1 in magnitude, and |x| - |y|
    // is exact there (Sterbenz). NaNs, infinities and the rest go to the library.
    if (ay >= std::numeric_limits<float>::min() && ay <= std::numeric_limits<float>::max()) {
        const float ax = std::fabs(x);
        if (ax <= ay * 0.5f) return x;
        if (static_cast<double>(ax) < 1.5 * static_cast<double>(ay)) {
            const float r = ax - ay;  // a zero result keeps the sign of x, as IEEE asks
            return std::signbit(x) ? -r : r;
        }
    }
    return std::remainder(x, y);
}

float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

}  // namespace engine
