// The report's statistics: 95 % intervals of a share (Wilson) and of a mean, and two-sided
// tests of the difference between two groups (two proportions; Welch's t for means).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct Estimate {
    double value = 0, low = 0, high = 0;
    int64_t n = 0;  // installs, sessions or tries behind it
};

// k of n; n = 0 gives all zeros.
Estimate Share(int64_t k, int64_t n);

struct Sample {  // running sums of one group's values
    int64_t n = 0;
    double sum = 0, sumSquares = 0;
    void Add(double v) {
        ++n;
        sum += v;
        sumSquares += v * v;
    }
    double Mean() const { return n ? sum / n : 0; }
    double Variance() const;  // the sample variance (n - 1)
};

// The mean with a 95 % interval from Student's t.
Estimate Mean(const Sample& s);

// Two-sided p-values; 1 when a group is empty or both are constant and equal.
double TwoProportionP(int64_t k1, int64_t n1, int64_t k2, int64_t n2);
double WelchP(const Sample& a, const Sample& b);

// Student's t two-sided p-value for |t| with df degrees of freedom, and the 97.5 % quantile.
double StudentTwoSidedP(double t, double df);
double StudentQuantile975(double df);

// Pearson's r of paired values; 0 with fewer than 3 pairs or no spread.
double Pearson(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace tools
