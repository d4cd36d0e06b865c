// The built-in level design: the invariants the battle relies on, and its difficulty curve.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ContentTestSupport.h"
#include "content/BoardLayout.h"
#include "game/data/ConfigLvDesign.h"

namespace content {
namespace {

// A unit's weight: each level outweighs two of the level below (about three of them).
double Power(const std::vector<game::BObjData>& units) {
    double p = 0;
    for (const auto& u : units) p += std::pow(3.0, u.lv - 1);
    return p;
}

void ExpectFormation(const std::vector<game::BObjData>& units, int level, const char* side) {
    std::set<int> slots;
    for (const auto& u : units) {
        EXPECT_TRUE(u.type == "DINOSAUR" || u.type == "CHARACTER")
            << "level " << level << " " << side << ": " << u.type;
        EXPECT_TRUE(u.lv >= 1 && u.lv <= 10) << "level " << level << " " << side;
        EXPECT_TRUE(u.posIndex >= 0 && u.posIndex < kSlotsPerSide)
            << "level " << level << " " << side << " slot " << u.posIndex;
        EXPECT_TRUE(slots.insert(u.posIndex).second)
            << "level " << level << " " << side << " repeats slot " << u.posIndex;
    }
}

TEST(LvDesign, BuiltInDesignKeepsTheInvariants) {
    test::ErrorLog log;
    game::ConfigLvDesign design;
    ASSERT_TRUE(engine::FromJson(test::ReadResource("Configs/LvDesign.json"), design));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    const auto& levels = design.liLvData;
    ASSERT_GE(levels.size(), 200u) << "extended by mergeboard-tools extend";

    for (size_t i = 0; i < levels.size(); ++i) {
        const game::LvData& l = levels[i];
        int n = static_cast<int>(i);
        EXPECT_FALSE(l.liEOData.empty()) << "level " << n << " has no enemy";
        ExpectFormation(l.liEOData, n, "enemies");
        ExpectFormation(l.liAOData, n, "allies");
        bool boss = i % 10 == 9;
        EXPECT_EQ(l.lvInfo, boss ? 2 : 1) << "level " << n;
        if (i == 0) continue;
        EXPECT_TRUE(l.liAOData.empty()) << "only the first level places the player's units";
    }
    // The curve is tuned by simulation (mergeboard-tools tune): single levels spike and step
    // back, but each block of ten is on average as strong as the one before (within 5 %).
    double lastBlock = 0;
    for (size_t start = 0; start + 10 <= levels.size(); start += 10) {
        double block = 0;
        for (size_t i = start; i < start + 10; ++i) block += Power(levels[i].liEOData);
        EXPECT_GE(block, 0.95 * lastBlock) << "levels " << start << " to " << start + 9;
        lastBlock = block;
    }
    EXPECT_GT(Power(levels[59].liEOData), 100 * Power(levels[1].liEOData));
}

// A fresh install has no buy buttons on the first level, so its preset must outweigh it.
TEST(LvDesign, FirstLevelPresetOutnumbersItsEnemies) {
    game::ConfigLvDesign design;
    ASSERT_TRUE(engine::FromJson(test::ReadResource("Configs/LvDesign.json"), design));
    const game::LvData& first = design.liLvData.at(0);
    ASSERT_FALSE(first.liAOData.empty());
    EXPECT_GT(Power(first.liAOData), 2 * Power(first.liEOData));
}

}  // namespace
}  // namespace content
