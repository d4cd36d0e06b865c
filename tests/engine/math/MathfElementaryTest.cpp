// The game's own sines, logarithms and powers: within one ulp of the exact result (taken from
// the long double library, rounded to float), nearly always the correctly rounded float, and
// with the C library's special values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in representable floats (-0 and +0 count as one; the special-value test tells them
// apart).
int64_t Ulps(float a, float b) {
    auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? -static_cast<int64_t>(i & 0x7FFFFFFF) : static_cast<int64_t>(i);
    };
    int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A fixed sequence of floats: spread evenly over [lo, hi], or (lo > hi) every finite positive
// float with random bits, so each exponent gets its share.
std::vector<float> Samples(float lo, float hi, int count) {
    std::vector<float> out;
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        if (lo > hi) {
            uint32_t bits = state % 0x7F800000u;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            out.push_back(f);
        } else {
            double u = (i + (state >> 8) * 0x1p-24) / count;
            out.push_back(static_cast<float>(lo + (static_cast<double>(hi) - lo) * u));
        }
    }
    return out;
}
std::vector<float> AllPositive(int count) {
    return Samples(1, 0, count);
}

struct Unary {
    const char* name;
    std::function<float(float)> ours;
    std::function<long double(long double)> exact;
    std::vector<float> args;
};

std::vector<float> Signed(std::vector<float> v) {
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
    return v;
}
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Floats nearest to k * pi/2: where a careless reduction loses its digits.
std::vector<float> NearQuarterTurns() {
    std::vector<float> v;
    for (long double k = 1; k < 3e7L; k = k < 3000 ? k + 1 : k * 1.37L)
        v.push_back(static_cast<float>(std::nearbyint(k) * 1.5707963267948966192313216916397514L));
    return Signed(v);
}

std::vector<Unary> UnaryCases() {
    std::vector<float> turns = Join(Signed(Samples(0, 10, 20000)), NearQuarterTurns());
    turns = Join(turns, Signed(Samples(0, 1e6f, 5000)));
    turns = Join(turns, Signed(AllPositive(20000)));  // up to 3.4e38
    return {
        {"Sin", Mathf::Sin, [](long double x) { return std::sin(x); }, turns},
        {"Cos", Mathf::Cos, [](long double x) { return std::cos(x); }, turns},
        {"Tan", Mathf::Tan, [](long double x) { return std::tan(x); }, turns},
        {"Asin", Mathf::Asin, [](long double x) { return std::asin(x); },
         Signed(Samples(0, 1, 20000))},
        {"Acos", Mathf::Acos, [](long double x) { return std::acos(x); },
         Signed(Samples(0, 1, 20000))},
        {"Atan", Mathf::Atan, [](long double x) { return std::atan(x); },
         Join(Signed(Samples(0, 4, 10000)), Signed(AllPositive(10000)))},
        {"Exp", Mathf::Exp, [](long double x) { return std::exp(x); }, Samples(-104, 89, 30000)},
        {"Exp2", Mathf::Exp2, [](long double x) { return std::exp2(x); },
         Samples(-150, 128, 30000)},
        {"Log", Mathf::Log, [](long double x) { return std::log(x); },
         Join(Samples(0.5f, 2, 10000), AllPositive(20000))},
        {"Log2", Mathf::Log2, [](long double x) { return std::log2(x); },
         Join(Samples(0.5f, 2, 10000), AllPositive(20000))},
        {"Cbrt", Mathf::Cbrt, [](long double x) { return std::cbrt(x); },
         Signed(AllPositive(20000))},
    };
}

// What each function is held to on its samples: within one ulp always, and the correctly
// rounded float on all but one in ten thousand (a double-precision sum that lands within its
// own error of a halfway point between floats).
constexpr int64_t kMaxUlps = 1;
constexpr double kMaxNotNearest = 1e-4;

TEST(MathfElementary, UnaryFunctionsAreWithinOneUlp) {
    for (const Unary& c : UnaryCases()) {
        int64_t worst = 0;
        int notNearest = 0;
        float worstAt = 0;
        for (float x : c.args) {
            float want = static_cast<float>(c.exact(x));
            float got = c.ours(x);
            int64_t d = Ulps(got, want);
            if (d > worst) {
                worst = d;
                worstAt = x;
            }
            notNearest += d != 0;
        }
        EXPECT_LE(worst, kMaxUlps) << c.name << " at " << worstAt;
        EXPECT_LE(notNearest, kMaxNotNearest * c.args.size()) << c.name;
    }
}

TEST(MathfElementary, TwoArgumentFunctionsAreWithinOneUlp) {
    struct Binary {
        const char* name;
        std::function<float(float, float)> ours;
        std::function<long double(long double, long double)> exact;
        std::vector<float> first, second;
    };
    const Binary cases[] = {
        {"Atan2", Mathf::Atan2, [](long double y, long double x) { return std::atan2(y, x); },
         Join(Signed(Samples(0, 5, 20000)), Signed(AllPositive(20000))),
         Join(Signed(AllPositive(20000)), Signed(Samples(0, 5, 20000)))},
        // Powers of positive bases, results from denormals to beyond the largest float.
        {"Pow", Mathf::Pow, [](long double b, long double p) { return std::pow(b, p); },
         Join(Samples(0, 3, 20000), Samples(0, 1e4f, 20000)), Samples(-30, 30, 40000)},
    };
    for (const Binary& c : cases) {
        int64_t worst = 0;
        size_t notNearest = 0, n = c.first.size();
        float worstA = 0, worstB = 0;
        for (size_t i = 0; i < n; ++i) {
            // Pair each first argument with a second from elsewhere in the list.
            float a = c.first[i], b = c.second[(i * 7919) % n];
            int64_t d = Ulps(c.ours(a, b), static_cast<float>(c.exact(a, b)));
            if (d > worst) {
                worst = d;
                worstA = a;
                worstB = b;
            }
            notNearest += d != 0;
        }
        EXPECT_LE(worst, kMaxUlps) << c.name << "(" << worstA << ", " << worstB << ")";
        EXPECT_LE(notNearest, kMaxNotNearest * n) << c.name;
    }
    // Negative bases take whole powers only, with the sign of an odd one.
    for (int p = -12; p <= 12; ++p) {
        for (float b : {-0.75f, -1.5f, -3.f, -10.f}) {
            float want = static_cast<float>(std::pow(static_cast<long double>(b), p));
            EXPECT_LE(Ulps(Mathf::Pow(b, static_cast<float>(p)), want), kMaxUlps) << b << "^" << p;
        }
    }
}

// Zeros, infinities, NaN and the extremes give what the C library gives: the same bits where
// its result is exact (signed zeros, infinities, whole numbers), NaN where it is NaN, else
// within one ulp.
void ExpectLikeLibrary(float got, float want, const char* what) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
    } else if (want == 0 || std::isinf(want) ||
               (std::fabs(want) <= 0x1p24f && want == std::nearbyint(want))) {
        EXPECT_TRUE(SameBits(got, want)) << what << ": " << got << " against " << want;
    } else {
        EXPECT_LE(Ulps(got, want), kMaxUlps) << what << ": " << got << " against " << want;
    }
}

TEST(MathfElementary, SpecialValuesAreTheLibrarys) {
    const float specials[] = {0.f,      -0.f,         1.f,           -1.f,    0.5f,     -0.5f,
                              2.f,      -2.f,         3.f,           -3.f,    2.5f,     -2.5f,
                              kInf,     -kInf,        kNaN,          FLT_MAX, -FLT_MAX, FLT_MIN,
                              -FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN, 88.8f,   -104.f,   16777217.f};
    struct Named {
        const char* name;
        float (*ours)(float);
        float (*library)(float);
    };
#define MB_LIBRARY(f) [](float x) { return std::f(x); }
    const Named unary[] = {
        {"Sin", Mathf::Sin, MB_LIBRARY(sin)},    {"Cos", Mathf::Cos, MB_LIBRARY(cos)},
        {"Tan", Mathf::Tan, MB_LIBRARY(tan)},    {"Asin", Mathf::Asin, MB_LIBRARY(asin)},
        {"Acos", Mathf::Acos, MB_LIBRARY(acos)}, {"Atan", Mathf::Atan, MB_LIBRARY(atan)},
        {"Exp", Mathf::Exp, MB_LIBRARY(exp)},    {"Exp2", Mathf::Exp2, MB_LIBRARY(exp2)},
        {"Log", Mathf::Log, MB_LIBRARY(log)},    {"Log2", Mathf::Log2, MB_LIBRARY(log2)},
        {"Cbrt", Mathf::Cbrt, MB_LIBRARY(cbrt)},
    };
#undef MB_LIBRARY
    for (const Named& f : unary) {
        for (float x : specials) {
            std::string what = std::string(f.name) + "(" + std::to_string(x) + ")";
            ExpectLikeLibrary(f.ours(x), f.library(x), what.c_str());
        }
    }
    for (float a : specials) {
        for (float b : specials) {
            std::string what = "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
            ExpectLikeLibrary(Mathf::Atan2(a, b), std::atan2(a, b), ("Atan2" + what).c_str());
            ExpectLikeLibrary(Mathf::Pow(a, b), std::pow(a, b), ("Pow" + what).c_str());
        }
    }
}

// Results the game's arithmetic counts on being exact: whole powers of two, their logarithms,
// cube roots of cubes.
TEST(MathfElementary, ExactResultsAreExact) {
    for (int k = -149; k <= 127; ++k) {
        float p = std::ldexp(1.f, k);
        EXPECT_EQ(Mathf::Exp2(static_cast<float>(k)), p) << k;
        EXPECT_EQ(Mathf::Log2(p), static_cast<float>(k)) << k;
        EXPECT_EQ(Mathf::Pow(2.f, static_cast<float>(k)), p) << k;
    }
    for (int k = -200; k <= 200; ++k) {
        EXPECT_EQ(Mathf::Cbrt(static_cast<float>(k * k * k)), static_cast<float>(k)) << k;
        if (k != 0) {
            EXPECT_EQ(Mathf::Pow(static_cast<float>(k), 2.f), static_cast<float>(k * k)) << k;
        }
    }
    EXPECT_EQ(Mathf::Exp(0.f), 1.f);
    EXPECT_EQ(Mathf::Cos(0.f), 1.f);
    EXPECT_EQ(Mathf::Log(1.f), 0.f);
    EXPECT_EQ(Mathf::Pow(10.f, 3.f), 1000.f);
    EXPECT_EQ(Mathf::Pow(0.5f, -3.f), 8.f);
}

}  // namespace
}  // namespace engine
