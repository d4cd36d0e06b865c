// Family names, unlock keys, the short number format and the attack price.
#include "game/data/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/data/AllyData.h"
#include "game/data/GameDefine.h"
#include "game/data/RemoteConfig.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using game::CharacterType;
using game::Util;

// Exercises the static helpers of Util and the text form of the saved formation. The text helpers
// are called on their own, while the unlock and price tests first create an engine, because their
// answers depend on stored flags or on a live RemoteConfig component. Most tests run a table of
// inputs and expected results; the short-number test instead sweeps many floats and compares two
// helpers with each other.
TEST(UtilTest, FamilyTextIsExactAndAnythingElseIsAWarrior) {
    EXPECT_EQ(Util::GetPrefixByType("DINOSAUR"), "DinoLv");
    EXPECT_EQ(Util::ConvertCharacterType("DINOSAUR"), CharacterType::DINOSAUR);
    // The match is on the whole text: other case, a trailing space or an empty string all fall
    // back to the warrior, and "CHARACTER" gives the same result.
    for (const char* other : {"dinosaur", "CHARACTER", "", "DINOSAUR "}) {
        EXPECT_EQ(Util::GetPrefixByType(other), "CharacterLv") << other;
        EXPECT_EQ(Util::ConvertCharacterType(other), CharacterType::CHARACTER) << other;
    }
    EXPECT_STREQ(game::CharacterTypeName(CharacterType::DINOSAUR), "DINOSAUR");
    EXPECT_STREQ(game::CharacterTypeName(CharacterType::CHARACTER), "CHARACTER");
}

TEST(UtilTest, UnlockKeysAreFamilyPrefixAndDecimalId) {
    engine::Engine engine;
    engine::PlayerPrefs::SetInt("CharUnlock3", 1);
    EXPECT_TRUE(Util::IsUnlock(CharacterType::CHARACTER, 3));
    // The two families keep separate flags, so id 3 of one says nothing about id 3 of the other.
    EXPECT_FALSE(Util::IsUnlock(CharacterType::DINOSAUR, 3));
    Util::SetUnlock(CharacterType::DINOSAUR, 12);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DinoUnlock12"), 1);
    engine::PlayerPrefs::SetInt("CharUnlock4", 2);
    EXPECT_FALSE(Util::IsUnlock(CharacterType::CHARACTER, 4)) << "only 1 means unlocked";
}

// The value is divided by its unit and rounded down, so 12345 gives 12K and -2.5 gives -3. A unit
// takes over at 10000 of the previous one: 9999999 is still 9999K and 10000000 becomes 10M.
// Nothing follows T, so 1e17 is written 100000T.
TEST(UtilTest, ConvertNumberTable) {
    struct Case {
        float n;
        const char* text;
    } cases[] = {
        {0.f, "0"},
        {9999.9f, "9999"},
        {-2.5f, "-3"},
        {10000.f, "10K"},
        {12345.f, "12K"},
        {9999999.f, "9999K"},
        {10000000.f, "10M"},
        {2.5e9f, "2500M"},
        {1e10f, "10B"},
        {9.99e12f, "9990B"},
        {1e13f, "10T"},
        {1e17f, "100000T"},
        {3e20f, "300000000T"},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::ConvertNumber(c.n), c.text) << c.n;
    // Comparisons with NaN are false, so no smaller unit is chosen. Only the final letter is
    // checked, not the digits before it.
    EXPECT_EQ(Util::ConvertNumber(std::numeric_limits<float>::quiet_NaN()).back(), 'T')
        << "a value that is not a number takes the last branch";
}

// Counters skip making a text when its short number has not changed: equal short numbers must
// mean equal texts and different ones different texts, across every unit's edges.
TEST(UtilTest, ShortNumberChangesExactlyWhenTheTextDoes) {
    std::vector<float> xs;
    // Samples from 0.1% below to 0.1% above each edge in steps of about 0.001%; nextafter keeps
    // each sample strictly above the one before.
    for (float edge : {1.f, 10000.f, 1e7f, 1e10f, 1e13f, 1e16f})
        for (float x = edge * 0.999f; x < edge * 1.001f; x = std::nextafter(x * 1.00001f, 1e30f))
            xs.push_back(x);
    // A coarse sweep of roughly 9,500 samples covers the stretches between the edges.
    for (float x = 0.5f; x < 1e15f; x *= 1.0037f) xs.push_back(x);
    for (size_t i = 1; i < xs.size(); ++i) {
        float a = xs[i - 1], b = xs[i];
        // Comparing the two answers tests both directions at once: equal short numbers with
        // different texts fail, and so do different short numbers with equal texts.
        EXPECT_EQ(Util::ShortNumberOf(a) == Util::ShortNumberOf(b),
                  Util::ConvertNumber(a) == Util::ConvertNumber(b))
            << a << " " << b;
    }
    EXPECT_TRUE(Util::ShortNumberOf(12001) == Util::ShortNumberOf(12999));
    EXPECT_FALSE(Util::ShortNumberOf(9999) == Util::ShortNumberOf(10000));
    // A default ShortNumber differs even from that of 0, so a counter that starts from it still
    // makes its first text.
    EXPECT_FALSE(Util::ShortNumberOf(0) == Util::ShortNumber{}) << "the empty one matches none";
}

// The price is atkPrice times the level, with the level held between 1 and the limit: 100 x 7 =
// 700, level 35 under limit 20 gives 2000, level -4 gives 100, and 50 with limit 3 at level 5
// gives 150. A price or limit of zero or less is replaced by 100 or 20 and logs an error, so 0 at
// level 7 still costs 700.
TEST(UtilTest, AttackPriceTableAndNonPositiveTuningFallsBackToDefaults) {
    engine::Engine engine;
    engine::test::LogCapture log;
    // GetAtkPrice receives only a level; the price and the limit come from the fields set on this
    // component.
    auto* rc = engine::GameObject::Create("rc")->AddComponent<game::RemoteConfig>();
    struct Case {
        float atkPrice;
        int limit, level;
        float price;
        bool error;
    } cases[] = {
        {100.f, 20, 0, 100.f, false},   {100.f, 20, 7, 700.f, false},
        {100.f, 20, 20, 2000.f, false}, {100.f, 20, 35, 2000.f, false},
        {100.f, 20, -4, 100.f, false},  {50.f, 3, 5, 150.f, false},
        {0.f, 20, 7, 700.f, true},      {-5.f, 20, 1, 100.f, true},
        {100.f, 0, 7, 700.f, true},     {100.f, -1, 35, 2000.f, true},
    };
    for (const Case& c : cases) {
        rc->atkPrice = c.atkPrice;
        rc->lvLimitAtkPrice = c.limit;
        // Cleared for each case, or an earlier error would count against the next row.
        log.errors.clear();
        EXPECT_EQ(Util::GetAtkPrice(c.level), c.price)
            << c.atkPrice << " " << c.limit << " " << c.level;
        EXPECT_EQ(!log.errors.empty(), c.error) << c.atkPrice << " " << c.limit;
    }
    // The last row left the limit at -1, so valid tuning is put back first. Level 0 is then raised
    // to 1, which gives 100.
    rc->atkPrice = 100.f;
    rc->lvLimitAtkPrice = 20;
    EXPECT_EQ(Util::GetAtkPrice(), 100.f) << "no battle in play: level 0";
}

TEST(UtilTest, FormationJsonIsCompactInFieldOrder) {
    game::AllyData data{{{"DINOSAUR", 1, 13}}};
    // The whole text is compared, so added spaces or a changed field order fail the test.
    EXPECT_EQ(engine::ToJson(data), R"({"liAOData":[{"type":"DINOSAUR","lv":1,"posIndex":13}]})");
    EXPECT_EQ(game::GameDefine::ally_data, "AllyData");
}

}  // namespace
