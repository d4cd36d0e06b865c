// General float text and two-digit integers, as labels and stored values show them.
#include "engine/text/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(Format, GeneralTable) {
    struct Case {
        float in;
        const char* out;
    };
    const Case cases[] = {
        {10.f, "10"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {-0.25f, "-0.25"},
        {1234567.8f, "1234568"},
        {1234566.5f, "1234567"},  // exact tie: half up, not to even
        {-1234566.5f, "-1234567"},
        {12345.625f, "12345.63"},  // exact tie below the point
        {9999999.f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.f, "1.234568E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {1.5e-6f, "1.5E-06"},
        {1.401298e-45f, "1.401298E-45"},  // smallest denormal
        {100.f, "100"},
        {1.f / 3.f, "0.3333333"},
        {2.f / 3.f, "0.6666667"},
        {999999.94f, "999999.9"},
        {9.9999995e-5f, "0.0001"},  // rounds up into the next decade, so not scientific
        {0.f, "0"},
        {-0.f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.in), c.out) << c.out;
}

TEST(Format, GeneralSpecialValues) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(Format, GeneralIgnoresTheProcessLocale) {
    // A locale with a decimal comma must not leak into the text; skip if none is installed.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(FormatGeneral(2.5f), "2.5");
    EXPECT_EQ(ShortestDouble(0.1f), 0.1);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Format, ShortestDigitsReadBack) {
    EXPECT_EQ(ShortestDouble(0.1f), 0.1);
    EXPECT_EQ(ShortestDouble(1.f / 3.f), 0.33333334);
    EXPECT_EQ(ShortestDouble(16777216.f), 16777216.0);
    const float samples[] = {1e-45f, 1.17549435e-38f, 3.4028235e38f, 123.456f, 7e-3f};
    for (float f : samples) EXPECT_EQ(static_cast<float>(ShortestDouble(f)), f);
}

TEST(Format, TwoDigitsTable) {
    struct Case {
        int in;
        const char* out;
    };
    const Case cases[] = {{0, "00"},
                          {5, "05"},
                          {-5, "-05"},
                          {59, "59"},
                          {123, "123"},
                          {-123, "-123"},
                          {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(FormatTwoDigits(c.in), c.out);
}

}  // namespace
}  // namespace engine
