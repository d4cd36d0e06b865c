// Scalar helpers the game's arithmetic is written against: rounding, clamping, interpolation
// and angles. Everything is single precision and evaluated in the order written, so results
// match the game's own float arithmetic bit for bit.
#pragma once

#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI * 2.f / 360.f;
    static constexpr float Rad2Deg = 1.f / Deg2Rad;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // Smallest positive float (denormal); the floor of Approximately's tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // Half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0 (not std::round).
    static int RoundToInt(float f);
    static float Round(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static float Floor(float f);
    static float Ceil(float f);

    // Below min gives min, then above max gives max, so min > max gives max.
    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    static float Lerp(float a, float b, float t);  // t clamped to [0, 1]
    static float LerpUnclamped(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);  // 0 when a == b
    static float MoveTowards(float current, float target, float maxDelta);
    // Equal within a relative 1e-6, or within a few denormals near zero.
    static bool Approximately(float a, float b);

    static float Sign(float f);  // 1 for zero and positives, -1 for negatives
    static float Abs(float f);
    static int Abs(int v);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int Min(int a, int b);
    static int Max(int a, int b);
    static float Sqrt(float f);

    // The elementary functions, with the C library's special values (NaN, infinities, signed
    // zeros) and at most one ulp from the exact result. The same bits on every platform: the
    // game's own code calls these, never the C library's.
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Exp(float f);
    static float Exp2(float f);
    static float Log(float f);
    static float Log2(float f);
    static float Pow(float f, float p);
    static float Cbrt(float f);

    // The IEEE remainder x - n y, n the nearest integer to x / y (ties to even): the same bits as
    // std::remainder, without its library call while |x| is under one and a half |y|.
    static float Remainder(float x, float y);

    // t wrapped into [0, length); PingPong bounces t between 0 and length.
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
};

}  // namespace engine
