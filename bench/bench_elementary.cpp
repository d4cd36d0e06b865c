// The cost of computing the elementary functions ourselves: each of the game's own against the
// C library's on the same 1024 arguments of the range the game uses, time per call.
//
//   build/release/bench_elementary
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace {

using engine::Mathf;

// Splits lo..hi into 1024 equal cells and returns their midpoints in rising order, so neither end
// is ever an argument. For -1..1 the first is -1 + 2 * 0.5 / 1024 = -0.99902 and the last 0.99902.
std::vector<float> Arguments(float lo, float hi) {
    std::vector<float> v(1024);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = lo + (hi - lo) * (static_cast<float>(i) + 0.5f) / 1024.f;
    return v;
}

// F is a template parameter, so the lambda passed in can be inlined into the loop instead of being
// called through a pointer.
template <typename F>
void Unary(benchmark::State& state, F f, float lo, float hi) {
    std::vector<float> args = Arguments(lo, hi);
    for (auto _ : state) {
        for (float x : args) benchmark::DoNotOptimize(f(x));
    }
    // One iteration is a whole pass of 1024 calls, so the time per call comes from the item rate,
    // not from the iteration time.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(args.size()));
}

template <typename F>
void Binary(benchmark::State& state, F f, float lo, float hi, float lo2, float hi2) {
    std::vector<float> a = Arguments(lo, hi), b = Arguments(lo2, hi2);
    for (auto _ : state) {
        // 37 shares no factor with 1024, so b is still visited once per element but out of step
        // with a: i = 28 takes b[1036 % 1024] = b[12]. With plain b[i] both arguments would rise
        // together, and Atan2 over two equal ranges would only see y == x.
        for (size_t i = 0; i < a.size(); ++i)
            benchmark::DoNotOptimize(f(a[i], b[(i * 37) % b.size()]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

// The lambdas are needed because an overloaded library name cannot be deduced as F; their float
// parameter picks the float overload. The last line has no semicolon, as each use supplies it.
#define MB_UNARY(name, ours, library, lo, hi)               \
    void BM_##name##_Ours(benchmark::State& s) {            \
        Unary(                                              \
            s, [](float x) { return ours(x); }, lo, hi);    \
    }                                                       \
    void BM_##name##_Library(benchmark::State& s) {         \
        Unary(                                              \
            s, [](float x) { return library(x); }, lo, hi); \
    }                                                       \
    BENCHMARK(BM_##name##_Ours);                            \
    BENCHMARK(BM_##name##_Library)

MB_UNARY(Sin, Mathf::Sin, std::sin, -20.f, 20.f);
MB_UNARY(Cos, Mathf::Cos, std::cos, -20.f, 20.f);
MB_UNARY(Acos, Mathf::Acos, std::acos, -1.f, 1.f);
MB_UNARY(Exp, Mathf::Exp, std::exp, -20.f, 20.f);
// Starts above zero, where the logarithm is finite. Even spacing leaves just ten of the 1024
// arguments below 1.
MB_UNARY(Log2, Mathf::Log2, std::log2, 0.01f, 100.f);
MB_UNARY(Cbrt, Mathf::Cbrt, std::cbrt, 0.f, 1.f);

void BM_Atan2_Ours(benchmark::State& s) {
    Binary(
        s, [](float y, float x) { return Mathf::Atan2(y, x); }, -5, 5, -5, 5);
}
void BM_Atan2_Library(benchmark::State& s) {
    Binary(
        s, [](float y, float x) { return std::atan2(y, x); }, -5, 5, -5, 5);
}
void BM_Pow_Ours(benchmark::State& s) {
    // The base stays positive because a negative one with a fractional exponent gives NaN; the
    // exponents take both signs.
    Binary(
        s, [](float b, float p) { return Mathf::Pow(b, p); }, 0.1f, 10, -3, 3);
}
void BM_Pow_Library(benchmark::State& s) {
    Binary(
        s, [](float b, float p) { return std::pow(b, p); }, 0.1f, 10, -3, 3);
}
BENCHMARK(BM_Atan2_Ours);
BENCHMARK(BM_Atan2_Library);
BENCHMARK(BM_Pow_Ours);
BENCHMARK(BM_Pow_Library);

}  // namespace

BENCHMARK_MAIN();
