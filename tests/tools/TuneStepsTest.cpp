// The tuner's steps on a formation: up and down one unit-level at a time, a unit more only in a
// free slot of a row its family holds, and the families and slots of the others untouched.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/Tune.h"

namespace {

game::BObjData U(const char* type, int lv, int slot) {
    return {type, lv, slot};
}

std::string Text(const game::LvData& l) {
    std::string s;
    for (const game::BObjData& u : l.liEOData)
        s += (s.empty() ? "" : " ") + std::string(u.type == "DINOSAUR" ? "D" : "C") +
             std::to_string(u.lv) + "@" + std::to_string(u.posIndex);
    return s;
}

TEST(TuneSteps, StepsMoveOneUnitAndKeepTheFormation) {
    struct Case {
        std::vector<game::BObjData> enemies;
        bool harder, units;
        std::string after;  // "" when the step cannot be taken
    };
    const Case cases[] = {
        // Harder: the weakest (the first of them) goes up a level.
        {{U("DINOSAUR", 3, 1), U("CHARACTER", 2, 11), U("DINOSAUR", 2, 2)},
         true,
         false,
         "D3@1 C3@11 D2@2"},
        // With more units wanted: the larger family gets a unit at its lowest level, in the
        // first free slot of a row it holds.
        {{U("DINOSAUR", 3, 0), U("DINOSAUR", 2, 1), U("CHARACTER", 4, 12)},
         true,
         true,
         "D3@0 D2@1 C4@12 D2@2"},
        // A full row of the family: no slot, so a level up instead.
        {{U("DINOSAUR", 1, 0), U("DINOSAUR", 1, 1), U("DINOSAUR", 1, 2), U("DINOSAUR", 1, 3),
          U("DINOSAUR", 1, 4)},
         true,
         true,
         "D2@0 D1@1 D1@2 D1@3 D1@4"},
        {{U("DINOSAUR", 10, 0)}, true, false, "D10@0 D10@1"},  // all at the top: a unit more
        // Easier: the strongest (the last of them) comes down a level.
        {{U("DINOSAUR", 4, 1), U("CHARACTER", 4, 11), U("DINOSAUR", 2, 2)},
         false,
         false,
         "D4@1 C3@11 D2@2"},
        // With fewer units wanted, or all at level 1: the last of the weakest goes.
        {{U("DINOSAUR", 4, 1), U("CHARACTER", 2, 11), U("DINOSAUR", 2, 2)},
         false,
         true,
         "D4@1 C2@11"},
        {{U("DINOSAUR", 1, 1), U("CHARACTER", 1, 11)}, false, false, "D1@1"},
        {{U("DINOSAUR", 1, 1)}, false, false, ""},  // the last level-1 unit stays
    };
    for (const Case& c : cases) {
        game::LvData level;
        level.liEOData = c.enemies;
        std::string before = Text(level), what;
        bool moved = c.harder ? tools::StepHarder(level, c.units, what)
                              : tools::StepEasier(level, c.units, what);
        EXPECT_EQ(moved, !c.after.empty()) << before;
        EXPECT_EQ(Text(level), c.after.empty() ? before : c.after) << before << ": " << what;
        std::set<int> slots;
        for (const game::BObjData& u : level.liEOData) slots.insert(u.posIndex);
        EXPECT_EQ(slots.size(), level.liEOData.size()) << "no two units share a slot";
    }
}

// Between a formation and the next step: one unit more (of a level up to the strongest's, in
// a row of the larger family) or any one unit a level up, weakest first; a unit at the top
// level cannot go up.
TEST(TuneSteps, FinerStepsLieBetweenAFormationAndItsNextStep) {
    game::LvData level;
    level.liEOData = {U("DINOSAUR", 3, 0), U("DINOSAUR", 2, 1), U("CHARACTER", 4, 12)};
    std::vector<std::string> steps;
    for (const game::LvData& l : tools::FinerSteps(level)) steps.push_back(Text(l));
    EXPECT_EQ(steps, (std::vector<std::string>{"D3@0 D2@1 C4@12 D1@2", "D3@0 D3@1 C4@12",
                                               "D3@0 D2@1 C4@12 D2@2", "D4@0 D2@1 C4@12",
                                               "D3@0 D2@1 C5@12", "D3@0 D2@1 C4@12 D3@2",
                                               "D3@0 D2@1 C4@12 D4@2"}));

    level.liEOData = {U("CHARACTER", 10, 10)};
    steps.clear();
    for (const game::LvData& l : tools::FinerSteps(level)) steps.push_back(Text(l));
    EXPECT_EQ(steps.size(), 10u) << "a unit more of levels 1 to 10, no level up";
    EXPECT_EQ(steps.front(), "C10@10 C1@11");
}

}  // namespace
