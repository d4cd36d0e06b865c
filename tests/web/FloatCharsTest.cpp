// The web build's floating-point text against the native library's: the same shortest text for
// every float and double tried, and the same parse results, errors included.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "web/compat/FloatChars.h"

namespace {

// Without a format argument, to_chars writes the shortest text that reads back as the same value.
// It adds no terminating zero, so the string is cut at r.ptr.
template <class F>
std::string Native(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class F>
std::string Web(F v) {
    char buf[64];
    auto r = float_chars::ToCharsShortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Copies the bytes because reading them through a cast pointer would be undefined. Bits must be as
// wide as F.
template <class F, class Bits>
F FromBits(Bits bits) {
    F f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(FloatCharsTest, ShortestTextMatchesTheNativeLibrary) {
    // Edge cases: both zeros, the smallest subnormal, the smallest normal and the largest float,
    // and 16777216 (2^24), above which floats can no longer hold every whole number.
    const float floats[] = {0.f,   -0.f,    1.f,       0.1f,   2.5f,          10.f,
                            1e7f,  1.5e-6f, 123456.7f, 1e-45f, 3.4028235e38f, 1.17549435e-38f,
                            100.f, 1e21f,   0.3f,      577.f,  16777216.f};
    for (float f : floats) EXPECT_EQ(Web(f), Native(f)) << Native(f);
    const double doubles[] = {0.1,  1.0 / 3, 5e-324, 1.7976931348623157e308, 2.5,
                              1e22, 1e23,    4600.0, 30.049999237060547,     123456789012345680.0};
    for (double d : doubles) EXPECT_EQ(Web(d), Native(d)) << Native(d);

    // The fixed seed repeats the same values on each run. Random bits reach all exponents evenly,
    // and patterns that form an infinity or NaN are skipped.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        float f = FromBits<float>(static_cast<uint32_t>(random()));
        double d = FromBits<double>((static_cast<uint64_t>(random()) << 32) | random());
        if (std::isfinite(f)) {
            ASSERT_EQ(Web(f), Native(f));
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(Web(d), Native(d));
        }
    }
}

TEST(FloatCharsTest, ParsingMatchesTheNativeLibrary) {
    // Includes texts that from_chars refuses, such as leading spaces or a plus sign, and texts it
    // reads in part: "1e" yields 1 and stops before the e.
    const char* texts[] = {
        "0",     "-0",        "2.5",          "  2.5",    "+1",          "1e5",   "1E-5",
        "1e",    "1e+",       ".5",           "5.",       ".",           "-",     "",
        "inf",   "-Infinity", "nan",          "NaN(123)", "0x10",        "1e999", "1e-999",
        "0e999", "12abc",     "3.4028236e38", "1.5e-45",  "123456789012"};
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        double nd = -1, wd = -1;
        auto n = std::from_chars(text, end, nd);
        auto w = float_chars::FromChars(text, end, wd);
        EXPECT_EQ(w.ec, n.ec) << "double " << text;
        // End and value are compared only after a successful parse, since a failed one yields no
        // number.
        if (n.ec == std::errc()) {
            EXPECT_EQ(w.ptr - text, n.ptr - text) << "double " << text;
            // NaN is not equal even to itself, so it needs its own test.
            EXPECT_TRUE(std::isnan(nd) ? std::isnan(wd) : wd == nd) << "double " << text;
        }
        // Float is parsed separately because its limits differ: 3.4028236e38 fits a double but is
        // out of range for a float.
        float nf = -1, wf = -1;
        auto nF = std::from_chars(text, end, nf);
        auto wF = float_chars::FromChars(text, end, wf);
        EXPECT_EQ(wF.ec, nF.ec) << "float " << text;
        if (nF.ec == std::errc()) {
            EXPECT_EQ(wF.ptr - text, nF.ptr - text) << "float " << text;
            EXPECT_TRUE(std::isnan(nf) ? std::isnan(wf) : wf == nf) << "float " << text;
        }
    }
}

}  // namespace
