// The singleton's object name: the last name of the class, read from its mangled name.
#include "vsdk/ads/PersistentSingleton.h"

#include <gtest/gtest.h>

namespace vsdk {
namespace {
struct Local {};
}  // namespace

TEST(PersistentSingletonTest, LastNameOfAMangledClassName) {
    struct Case {
        const char* mangled;
        const char* name;
    };
    for (const Case& c : {
             Case{"N4vsdk10AdsManagerE", "AdsManager"},
             Case{"10AdsManager", "AdsManager"},
             Case{"N4game2ui8UIResultE", "UIResult"},
             // Not a plain nested name: kept whole rather than cut wrong.
             Case{"N4vsdk5OuterIiEE", "N4vsdk5OuterIiEE"},
             Case{"N4vsdk99AdsE", "N4vsdk99AdsE"},
             Case{"N4vsdk10AdsManager", "N4vsdk10AdsManager"},
             Case{"i", "i"},
             Case{"", ""},
         })
        EXPECT_EQ(LastNameOf(c.mangled), c.name) << c.mangled;
    // What the compiler gives, through typeid, for a class in an unnamed namespace.
    EXPECT_EQ(LastNameOf(typeid(Local).name()), "Local");
}

}  // namespace vsdk
