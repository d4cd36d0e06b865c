// A number is the whole text or nothing, and a refused text leaves the caller's value alone.
#include "engine/text/ParseNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IntCase {
    const char* text;
    bool ok;
    int value;  // what the variable holds afterwards (7 before)
};

TEST(ParseWholeNumber, IntegersTakeTheWholeTextOrNothing) {
    for (const IntCase& c :
         {IntCase{"12", true, 12}, IntCase{"-3", true, -3}, IntCase{"0", true, 0},
          IntCase{"", false, 7}, IntCase{" 1", false, 7}, IntCase{"1 ", false, 7},
          IntCase{"+1", false, 7}, IntCase{"12x", false, 7}, IntCase{"1.5", false, 7},
          IntCase{"99999999999", false, 7}}) {
        int v = 7;
        EXPECT_EQ(engine::ParseWholeNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(ParseWholeNumber, FloatsInTheCLocale) {
    float f = 7;
    EXPECT_TRUE(engine::ParseWholeNumber("2.5", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(engine::ParseWholeNumber("1e3", f));
    EXPECT_EQ(f, 1000.f);
    EXPECT_FALSE(engine::ParseWholeNumber("2,5", f));
    EXPECT_FALSE(engine::ParseWholeNumber("0.5s", f));
    EXPECT_EQ(f, 1000.f);
    double d = 0;
    EXPECT_TRUE(engine::ParseWholeNumber(std::string("-0.125"), d));
    EXPECT_EQ(d, -0.125);
}

}  // namespace
