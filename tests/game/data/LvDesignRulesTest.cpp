/*
 * Exercises the rules that clean a level design before it is played: entries that break a rule are
 * dropped, and what was wrong is reported as findings with a place, a message and a severity.
 * Designs are built in memory and given to CheckLvDesign, or written as JSON text and given to
 * LoadLvDesign; both return the cleaned design together with its findings. CleanFormation applies
 * the ally rules to a single list. An LvDesignBoard tells the rules how many slots each side has,
 * which unit templates exist and how strong a unit is. Kept units stay in their input order, so
 * the tests compare plain lists of slots.
 */
#include "game/data/LvDesignRules.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// The record is filled in the order type, level, slot, while the arguments begin with the slot
// because that is what the tests vary most.
BObjData Unit(int slot, int lv = 1, const char* type = "DINOSAUR") {
    return {type, lv, slot};
}

// The outer braces build the design and the inner ones its list of a single level, so findings
// from it begin with liLvData[0].
ConfigLvDesign OneLevel(std::vector<BObjData> enemies, std::vector<BObjData> allies = {}) {
    LvData level;
    level.liEOData = std::move(enemies);
    level.liAOData = std::move(allies);
    return ConfigLvDesign{{level}};
}

std::vector<int> Slots(const std::vector<BObjData>& units) {
    std::vector<int> slots;
    for (const BObjData& u : units) slots.push_back(u.posIndex);
    return slots;
}

// The 10000 entries cycle through 15 slots, so 15 are kept and 10000 - 15 = 9985 are dropped. They
// are summed up in one finding for the whole list, which keeps the report short however large the
// input is.
TEST(LvDesignRules, TenThousandEntriesKeepTheFirstOfEachSlotWithOneFinding) {
    std::vector<BObjData> enemies;
    for (int i = 0; i < 10000; ++i) enemies.push_back(Unit(i % 15, 1 + i % 3));
    LvDesignCheck check = CheckLvDesign(OneLevel(enemies));
    const auto& kept = check.design.liLvData[0].liEOData;
    ASSERT_EQ(kept.size(), 15u);
    for (int slot = 0; slot < 15; ++slot) {
        EXPECT_EQ(kept[slot].posIndex, slot);
        EXPECT_EQ(kept[slot].lv, 1 + slot % 3) << "the first entry of the slot plays";
    }
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].place, "liLvData[0].liEOData");
    EXPECT_NE(check.findings[0].message.find("9985 share a slot"), std::string::npos)
        << check.findings[0].message;
    // An error does not rule out playing: the entries at fault are gone and the level still has
    // enemies.
    EXPECT_TRUE(check.HasErrors());
    EXPECT_TRUE(check.playable());
}

TEST(LvDesignRules, EachRuleDropsAndPlacesItsEntries) {
    LvDesignBoard board;
    board.allySlots = 15;
    board.enemySlots = 20;  // enemies still fit the ally-sized occupancy list only
    // Only two templates exist. A dinosaur of level 11 asks for DinoLv11 and is dropped, while the
    // entry typed in lower case is looked up as CharacterLv2 and stays.
    board.hasTemplate = [](const std::string& name) {
        return name == "DinoLv1" || name == "CharacterLv2";
    };
    struct Case {
        std::vector<BObjData> enemies;
        std::vector<int> keptSlots;
        std::string place;  // of the one finding; "" for none
        std::string says;
    };
    const Case cases[] = {
        {{Unit(0), Unit(14), Unit(3, 2, "CHARACTER")}, {0, 14, 3}, "", ""},
        {{Unit(0), Unit(15)}, {0}, "liLvData[0].liEOData[1].posIndex", "slot 15 is not on"},
        {{Unit(-1), Unit(2), Unit(99)}, {2}, "liLvData[0].liEOData[0].posIndex", "2 entries"},
        {{Unit(4, 11)}, {}, "liLvData[0].liEOData[0].lv", "no unit template DinoLv11"},
        // Any other text is a warrior: legal, but worth a warning.
        {{Unit(1, 2, "dinosaur")}, {1}, "liLvData[0].liEOData[0].type", "plays as a warrior"},
        {{Unit(5), Unit(5, 2, "CHARACTER")},
         {5},
         "liLvData[0].liEOData",
         "first at liLvData[0].liEOData[1]"},
    };
    // Entries that break the same rule share a finding placed at the first of them: slots -1 and
    // 99 give "2 entries" at index 0. For a shared slot the place is the list itself, and the
    // message names the first entry dropped.
    for (const Case& c : cases) {
        LvDesignCheck check = CheckLvDesign(OneLevel(c.enemies), board);
        EXPECT_EQ(Slots(check.design.liLvData[0].liEOData), c.keptSlots) << c.says;
        if (c.place.empty()) {
            // The streamed message is evaluated only when the check fails, so findings[0] is never
            // read from an empty list.
            EXPECT_TRUE(check.findings.empty()) << check.findings[0].message;
            continue;
        }
        // A level left with no enemy says so too, after the finding of the rule that emptied it.
        ASSERT_EQ(check.findings.size(), c.keptSlots.empty() ? 2u : 1u) << c.says;
        EXPECT_EQ(check.findings[0].place, c.place);
        EXPECT_NE(check.findings[0].message.find(c.says), std::string::npos)
            << check.findings[0].message;
    }
}

// Slot 12 fits the 15 ally slots but not the 10 enemy slots, so the same unit stays on one side
// and is dropped on the other. Ally findings come before enemy findings.
TEST(LvDesignRules, AlliesAndEnemiesAreCheckedAgainstTheirOwnSides) {
    LvDesignBoard board;
    board.allySlots = 15;
    board.enemySlots = 10;
    LvDesignCheck check =
        CheckLvDesign(OneLevel({Unit(9), Unit(12)}, {Unit(12), Unit(12), Unit(14)}), board);
    EXPECT_EQ(Slots(check.design.liLvData[0].liEOData), (std::vector<int>{9}));
    EXPECT_EQ(Slots(check.design.liLvData[0].liAOData), (std::vector<int>{12, 14}));
    ASSERT_EQ(check.findings.size(), 2u);
    EXPECT_EQ(check.findings[0].place, "liLvData[0].liAOData");
    EXPECT_EQ(check.findings[1].place, "liLvData[0].liEOData[1].posIndex");
}

// Text that cannot be parsed and a design without levels both end as not playable, with at least
// one finding. The place is empty when the document as a whole is at fault. The cut-off text has
// 26 characters, so its error is at column 27, where the input ends.
TEST(LvDesignRules, DocumentsThatGiveNoLevelAreNotPlayable) {
    struct Case {
        const char* text;
        const char* place;
        const char* says;
    };
    const Case cases[] = {
        {R"({"liLvData":[]})", "liLvData", "no level"},
        {"{}", "liLvData", "no level"},
        {R"({"liLvData":[{"lvInfo":1},)", "", "line 1, column 27"},
        {"[1]", "", "should be an object"},
        {R"({"liLvData":"many"})", "liLvData", "should be an array"},
    };
    for (const Case& c : cases) {
        LvDesignCheck check = LoadLvDesign(c.text);
        EXPECT_FALSE(check.playable()) << c.text;
        ASSERT_FALSE(check.findings.empty()) << c.text;
        EXPECT_EQ(check.findings[0].place, c.place) << c.text;
        EXPECT_NE(check.findings[0].message.find(c.says), std::string::npos)
            << check.findings[0].message;
    }
}

TEST(LvDesignRules, WrongTypesBecomeFindingsAndTheRestPlays) {
    LvDesignCheck check =
        LoadLvDesign(R"({"liLvData":[{"liEOData":[{"type":"DINOSAUR","lv":"x","posIndex":1},)"
                     R"({"type":"DINOSAUR","lv":2,"posIndex":1e30}]}]})");
    ASSERT_TRUE(check.playable());
    // At least two, because dropping the unit left at level 0 may add a finding after those for
    // the unreadable fields.
    ASSERT_GE(check.findings.size(), 2u);
    EXPECT_EQ(check.findings[0].place, "liLvData[0].liEOData[0].lv");
    EXPECT_EQ(check.findings[1].place, "liLvData[0].liEOData[1].posIndex");
    // Each bad field keeps its record default (lv 0, slot 0): the unit of level 0 is dropped,
    // the other one plays on slot 0.
    EXPECT_EQ(Slots(check.design.liLvData[0].liEOData), (std::vector<int>{0}));
}

TEST(LvDesignRules, ASavedFormationFollowsTheAllyRules) {
    std::vector<LvDesignFinding> findings;
    // Unit(3, 2) loses to the earlier unit on slot 3, and slot 20 is not on the default board.
    std::vector<BObjData> kept = CleanFormation({Unit(3), Unit(3, 2), Unit(20), Unit(4)}, false,
                                                "AllyData.liAOData", LvDesignBoard{}, findings);
    EXPECT_EQ(Slots(kept), (std::vector<int>{3, 4}));
    EXPECT_EQ(kept[0].lv, 1);
    ASSERT_EQ(findings.size(), 2u);
    // Findings follow the order of the rules and not of the entries: the unknown slot at index 2
    // is reported before the shared slot at index 1.
    EXPECT_EQ(findings[0].place, "AllyData.liAOData[2].posIndex");
    EXPECT_EQ(findings[1].place, "AllyData.liAOData");
}

TEST(LvDesignRules, LevelsWithoutEnemiesBadMarkersAndUnitLevelsArePlaced) {
    ConfigLvDesign design;
    design.liLvData.resize(3);
    // Levels 0 and 11 lie just outside the range and share one error. Dropping both empties the
    // level, which adds the warning.
    design.liLvData[0].liEOData = {Unit(0, 0), Unit(1, 11)};  // no template board: 1 to 10
    // Level 10 is the upper end of the range and passes, so only the marker 7 is reported for this
    // design level; the marker 2 further down is accepted.
    design.liLvData[1].liEOData = {Unit(2, 10)};
    design.liLvData[1].lvInfo = 7;
    design.liLvData[2].liEOData = {Unit(2)};
    design.liLvData[2].lvInfo = 2;
    LvDesignCheck check = CheckLvDesign(design, LvDesignBoard{});
    std::vector<std::pair<std::string, FindingSeverity>> got;
    for (const LvDesignFinding& f : check.findings) got.emplace_back(f.place, f.severity);
    std::vector<std::pair<std::string, FindingSeverity>> want = {
        {"liLvData[0].liEOData[0].lv", FindingSeverity::Error},
        {"liLvData[0].liEOData", FindingSeverity::Warning},
        {"liLvData[1].lvInfo", FindingSeverity::Warning},
    };
    // Comparing whole lists also fixes the number and the order of the findings.
    EXPECT_EQ(got, want);
    EXPECT_NE(check.findings[0].message.find("2 entries"), std::string::npos)
        << check.findings[0].message;
    EXPECT_NE(check.findings[1].message.find("no enemy"), std::string::npos);
}

TEST(LvDesignRules, ALevelFarStrongerOrWeakerThanBothNeighboursIsAWarning) {
    LvDesignBoard board;
    // Health times attack grows with the square of the unit level, so a level 5 unit counts 25
    // times a level 1 unit.
    board.unitStats = [](const BObjData& u, double& hp, double& atk) {
        hp = 100.0 * u.lv;
        atk = 10.0 * u.lv;
        return true;
    };
    // Strengths by level: 1, 1, 25 (more than four times both), 1 (less than a fourth of both),
    // then 9 and 36: a steady climb of four times a level is not flagged.
    ConfigLvDesign design;
    for (int lv : {1, 1, 5, 1, 3, 6}) {
        LvData level;
        level.liEOData = {Unit(0, lv)};
        design.liLvData.push_back(level);
    }
    // A level is flagged only when it stands out from both neighbours. The fifth has 9 beside 1
    // and 36: far above the one but not above the other, so it passes.
    LvDesignCheck check = CheckLvDesign(design, board);
    ASSERT_EQ(check.findings.size(), 2u);
    EXPECT_EQ(check.findings[0].place, "liLvData[2].liEOData");
    EXPECT_EQ(check.findings[0].severity, FindingSeverity::Warning);
    EXPECT_NE(check.findings[0].message.find("25.0 times as strong as the stronger"),
              std::string::npos)
        << check.findings[0].message;
    EXPECT_EQ(check.findings[1].place, "liLvData[3].liEOData");
    EXPECT_NE(check.findings[1].message.find("weaker"), std::string::npos);
    // Warnings alone do not count as errors.
    EXPECT_FALSE(check.HasErrors());
}

}  // namespace
}  // namespace game
