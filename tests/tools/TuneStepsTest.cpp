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

// Between a formation and the next step: one unit more of either family (of a level up to the
// strongest's, in a row that family holds) or any one unit a level up, weakest first; a unit at
// the top level cannot go up.
TEST(TuneSteps, FinerStepsLieBetweenAFormationAndItsNextStep) {
    game::LvData level;
    level.liEOData = {U("DINOSAUR", 3, 0), U("DINOSAUR", 2, 1), U("CHARACTER", 4, 12)};
    std::vector<std::string> steps;
    for (const game::LvData& l : tools::FinerSteps(level)) steps.push_back(Text(l));
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "D3@0 D2@1 C4@12 C1@10", "D3@0 D2@1 C4@12 D1@2", "D3@0 D2@1 C4@12 C2@10",
                         "D3@0 D3@1 C4@12", "D3@0 D2@1 C4@12 D2@2", "D3@0 D2@1 C4@12 C3@10",
                         "D4@0 D2@1 C4@12", "D3@0 D2@1 C5@12", "D3@0 D2@1 C4@12 D3@2",
                         "D3@0 D2@1 C4@12 C4@10", "D3@0 D2@1 C4@12 D4@2"}));

    // The families' rows full: a unit more goes to the free row beside them, so a formation
    // whose every level up is a cliff still has something finer.
    level.liEOData.clear();
    for (int slot = 0; slot < 5; ++slot) level.liEOData.push_back(U("DINOSAUR", 1, slot));
    for (int slot = 10; slot < 15; ++slot) level.liEOData.push_back(U("CHARACTER", 1, slot));
    steps.clear();
    for (const game::LvData& l : tools::FinerSteps(level))
        if (l.liEOData.size() > level.liEOData.size()) steps.push_back(Text(l).substr(55));
    EXPECT_EQ(steps, (std::vector<std::string>{"C1@5", "D1@5"}));

    level.liEOData = {U("CHARACTER", 10, 10)};
    steps.clear();
    for (const game::LvData& l : tools::FinerSteps(level)) steps.push_back(Text(l));
    EXPECT_EQ(steps.size(), 10u) << "a unit more of levels 1 to 10, no level up";
    EXPECT_EQ(steps.front(), "C10@10 C1@11");
}

// What the tuner makes of one probe of a level: a normal level lost at more first tries than
// its own band allows comes down like a boss lost too often; one pushed to its edge stops
// inside its band; one not pushed stays once it is lost at some first try.
TEST(TuneSteps, EachLevelIsJudgedByItsOwnBand) {
    using tools::Fit;
    tools::TuneTarget t;  // each normal level 75-100 %, each boss 35-65 %
    struct Case {
        bool boss, flip;
        double rate;
        bool blocked;
        Fit fit;
    };
    const Case cases[] = {
        {false, false, 1.0, false, Fit::TooEasy},    // won every time: room to go up
        {false, false, 0.875, false, Fit::Good},     // lost now and then: stays
        {false, false, 0.75, false, Fit::Good},      // at the band's floor
        {false, false, 0.625, false, Fit::TooHard},  // harder than a normal level may be
        {false, false, 0.0, false, Fit::TooHard},    // never won first: far too hard
        {false, true, 1.0, false, Fit::TooEasy},     // to be lost now and then, and is not
        {false, true, 0.875, false, Fit::Good},
        {false, true, 0.5, false, Fit::TooHard},   // past the edge by more than its band
        {false, true, 0.875, true, Fit::TooHard},  // won first often but stuck somewhere
        {true, true, 1.0, false, Fit::TooEasy},
        {true, true, 0.75, false, Fit::TooEasy},  // a boss above its band
        {true, true, 0.5, false, Fit::Good},
        {true, true, 0.25, false, Fit::TooHard},
        {true, false, 0.5, false, Fit::Good},  // a boss is always pushed to its edge
    };
    for (const Case& c : cases) {
        tools::Outcome o{.rate = c.rate, .maxTries = 3, .blocked = c.blocked};
        EXPECT_EQ(tools::Classify(o, tools::WantFor(t, c.boss, c.flip)), c.fit)
            << (c.boss ? "boss" : "normal") << (c.flip ? " at its edge" : "") << " at " << c.rate
            << (c.blocked ? ", blocked" : "");
    }

    // The bands follow the target's options; a normal level at its edge always wants a loss.
    t.eachNormalLow = 0.5;
    t.eachNormalHigh = 1.0;
    tools::LevelWant edge = tools::WantFor(t, false, true);
    EXPECT_DOUBLE_EQ(edge.low, 0.5);
    EXPECT_LT(edge.high, 1.0);
    EXPECT_EQ(tools::Classify({.rate = 0.625}, edge), Fit::Good);
    EXPECT_EQ(tools::Classify({.rate = 1.0}, edge), Fit::TooEasy);
}

// Aimed inside the band, a level pushed to its edge is not settled on a rate one lucky seed
// gives; the aim keeps room for two rates the seeds can show, and levels to be won keep the
// band's own edges.
TEST(TuneSteps, ALevelAtItsEdgeAimsInsideItsBand) {
    using tools::Fit;
    tools::TuneTarget t;
    t.aimInside = 0.25;
    struct Case {
        bool boss, flip;
        int seeds;
        double rate;
        Fit fit;
    };
    const Case cases[] = {
        {false, true, 16, 15 / 16.0, Fit::TooEasy},  // one loss in sixteen is luck
        {false, true, 16, 14 / 16.0, Fit::Good},    {false, true, 16, 13 / 16.0, Fit::Good},
        {false, true, 16, 12 / 16.0, Fit::TooHard},  // in the band, but short of the aim
        {false, true, 4, 3 / 4.0, Fit::Good},        // four seeds: no rate between, no narrowing
        {false, false, 16, 12 / 16.0, Fit::Good},    // a level to be won keeps its band
        {true, true, 16, 10 / 16.0, Fit::TooEasy},  {true, true, 16, 9 / 16.0, Fit::Good},
        {true, true, 16, 7 / 16.0, Fit::Good},      {true, true, 16, 6 / 16.0, Fit::TooHard},
        {true, true, 32, 18 / 32.0, Fit::Good},     {true, true, 32, 19 / 32.0, Fit::TooEasy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::Classify({.rate = c.rate}, tools::WantFor(t, c.boss, c.flip, c.seeds)),
                  c.fit)
            << (c.boss ? "boss" : "normal") << (c.flip ? " at its edge" : "") << " at " << c.rate
            << " on " << c.seeds << " seeds";
}

}  // namespace
