/*
 * Turns counts and running sums into estimates with 95 % intervals and into two-sided p-values.
 * The Student functions rest on the incomplete beta function: the p-value is read from it
 * directly, and the quantile is found by searching on that p-value. Mean takes its interval width
 * from the quantile, WelchP its result from the p-value. Groups that are empty or have no spread
 * get fixed answers before a division by zero could occur.
 */
#include "tools/Intervals.h"

#include <cmath>

namespace tools {

namespace {

constexpr double kZ975 = 1.959963984540054;

// The regularised incomplete beta function I_x(a, b), by its continued fraction (modified
// Lentz), which converges quickly for x < (a + 1) / (a + b + 2); the other side by symmetry.
double BetaContinuedFraction(double a, double b, double x) {
    const double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        // Each pass applies two terms of the fraction, and the second builds on the c and d left
        // by the first, so their order matters.
        double aa = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        d = 1 + aa * d;
        c = 1 + aa / c;
        d = 1 / (std::fabs(d) < tiny ? tiny : d);
        c = std::fabs(c) < tiny ? tiny : c;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        d = 1 + aa * d;
        c = 1 + aa / c;
        d = 1 / (std::fabs(d) < tiny ? tiny : d);
        c = std::fabs(c) < tiny ? tiny : c;
        double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-14) break;
    }
    return h;
}

double IncompleteBeta(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // Built from logarithms because the gamma function itself overflows a double for arguments
    // above about 171.
    double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                            b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * BetaContinuedFraction(a, b, x) / a;
    return 1 - front * BetaContinuedFraction(b, a, 1 - x) / b;
}

double NormalTwoSidedP(double z) {
    return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

}  // namespace

Estimate Share(int64_t k, int64_t n) {
    Estimate e;
    e.n = n;
    if (n <= 0) return e;
    double p = static_cast<double>(k) / n, z2 = kZ975 * kZ975;
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    // 5 of 10 gives 0.237 to 0.763. 0 of 10 gives 0 to 0.278, so an extreme share still has a
    // width.
    double half = kZ975 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    e.value = p;
    e.low = std::max(0.0, centre - half);
    e.high = std::min(1.0, centre + half);
    return e;
}

double Sample::Variance() const {
    if (n < 2) return 0;
    double mean = Mean();
    // Values 1, 2, 3 give (14 - 12) / 2 = 1. Rounding can push the difference of nearly equal
    // values below 0, hence the floor.
    return std::max(0.0, (sumSquares - n * mean * mean) / (n - 1));
}

Estimate Mean(const Sample& s) {
    Estimate e;
    e.n = s.n;
    e.value = e.low = e.high = s.Mean();
    if (s.n < 2) return e;
    double half = StudentQuantile975(s.n - 1.0) * std::sqrt(s.Variance() / s.n);
    e.low = e.value - half;
    e.high = e.value + half;
    return e;
}

double TwoProportionP(int64_t k1, int64_t n1, int64_t k2, int64_t n2) {
    if (n1 <= 0 || n2 <= 0) return 1;
    // The error uses the pooled share, as if both groups were alike: 50 of 100 against 40 of 100
    // gives z of about 1.42 and p of about 0.16.
    double pooled = static_cast<double>(k1 + k2) / (n1 + n2);
    double se = std::sqrt(pooled * (1 - pooled) * (1.0 / n1 + 1.0 / n2));
    if (se <= 0) return 1;
    return NormalTwoSidedP((static_cast<double>(k1) / n1 - static_cast<double>(k2) / n2) / se);
}

double WelchP(const Sample& a, const Sample& b) {
    if (a.n < 2 || b.n < 2) return 1;
    double va = a.Variance() / a.n, vb = b.Variance() / b.n;
    if (va + vb <= 0) return a.Mean() == b.Mean() ? 1 : 0;
    double t = (a.Mean() - b.Mean()) / std::sqrt(va + vb);
    // Welch's degrees of freedom need not be whole; two groups of 10 with equal variances give 18.
    double df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
    return StudentTwoSidedP(t, df);
}

double StudentTwoSidedP(double t, double df) {
    // Written as a negation so that NaN is caught as well.
    if (!(df > 0)) return 1;
    return IncompleteBeta(df / 2, 0.5, df / (df + t * t));
}

double StudentQuantile975(double df) {
    if (df > 1e6) return kZ975;
    // Bisection on the p-value: 0.05 two-sided.
    double lo = 0, hi = 1000;
    // The p-value falls as t grows, so a midpoint still above 0.05 becomes the lower end. One
    // degree of freedom gives about 12.7, well inside the range.
    for (int i = 0; i < 100; ++i) {
        double mid = (lo + hi) / 2;
        (StudentTwoSidedP(mid, df) > 0.05 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
    size_t n = std::min(x.size(), y.size());
    if (n < 3) return 0;
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    if (sxx <= 0 || syy <= 0) return 0;
    return sxy / std::sqrt(sxx * syy);
}

}  // namespace tools
