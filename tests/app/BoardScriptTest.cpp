// End to end: the built game run headless on a fresh data folder; scripts tap the screen and
// drag units on the board through the real pointer path.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using apptest::RunResult;

class BoardScript : public apptest::ScriptTest {};

// slot -> "TYPE lv"
std::map<int, std::string> Allies(const Json& dump) {
    // Keyed by slot, so the comparisons do not depend on the order in which the dump lists the
    // units.
    std::map<int, std::string> out;
    for (const Json& u : dump["allies"])
        out[u["slot"].get<int>()] = u["type"].get<std::string>() + " " + u["lv"].dump();
    return out;
}

TEST_F(BoardScript, DraggingTwoEqualUnitsTogetherLeavesOneOfTheNextLevel) {
    // The first level starts with level-1 dinosaurs on slots 1 and 3 and a warrior on 12.
    RunResult r = Run("until state=PREPARE 10\nframes 1\ndump\ndrag 1 3\ndump\ndrag 12 0\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // Asserted, not expected, because the lines below index into the dumps.
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(Allies(r.dumps[0]), (std::map<int, std::string>{
                                      {1, "DINOSAUR 1"}, {3, "DINOSAUR 1"}, {12, "CHARACTER 1"}}));
    EXPECT_EQ(r.dumps[0]["tutorial"]["step"], 0);
    // The merged unit sits on the slot the drag ended on: 1 onto 3 empties slot 1 and leaves level
    // 2 on slot 3. The warrior is not touched.
    EXPECT_EQ(Allies(r.dumps[1]),
              (std::map<int, std::string>{{3, "DINOSAUR 2"}, {12, "CHARACTER 1"}}));
    EXPECT_EQ(r.dumps[1]["tutorial"]["step"], 1);  // the drag's press was the first press
    // Slot 0 was empty, so this second drag is a plain move: the warrior keeps its level and slot
    // 12 is freed.
    EXPECT_EQ(Allies(r.dumps[2]),
              (std::map<int, std::string>{{0, "CHARACTER 1"}, {3, "DINOSAUR 2"}}));
    for (const char* shown : {"blockBG", "handStep1", "handStep2", "tutStep1", "tutStep2"})
        EXPECT_EQ(r.dumps[2]["tutorial"][shown], false) << shown;
}

TEST_F(BoardScript, ATapIsTheFirstPressOfTheTutorial) {
    // Uses the same opening as the drag test, so the step going from 0 to 1 can only be put down
    // to the tap between the two dumps.
    RunResult r = Run("until state=PREPARE 10\nframes 1\ndump\ntap 540 300\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["tutorial"]["step"], 0);
    EXPECT_EQ(r.dumps[1]["tutorial"]["step"], 1);
    EXPECT_EQ(r.dumps[1]["allies"].size(), 3u);  // the board is unchanged
}

TEST_F(BoardScript, TheFirstLevelStartedAgainPointsAtTheWarriorThenShowsItsPanel) {
    const std::string ready = "until state=PREPARE 10\nframes 1\n";
    // This run is needed for what it leaves in the data folder: the second run must find the first
    // level already started once. Only its exit code matters.
    ASSERT_EQ(Run(ready + "tap 540 300\n").exitCode, 0);
    RunResult r = Run(ready + "dump\ntap 540 300\nwait 0.3\ndump\ntap 540 300\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    // Joins the names of the visible tutorial parts in the order listed here, so one string
    // comparison checks which are shown and which are hidden; an empty string means none are.
    auto shown = [](const Json& d) {
        std::string out;
        for (const char* name : {"blockBG", "handStep1", "handStep2", "tutStep1", "tutStep2"})
            if (d["tutorial"][name].get<bool>()) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    };
    EXPECT_EQ(shown(r.dumps[0]), "blockBG handStep1");
    // The first tap swaps the blocker and the hand for the panel and takes the step to 1; the
    // second tap hides the panel and takes it to 2.
    EXPECT_EQ(shown(r.dumps[1]), "tutStep1");
    EXPECT_EQ(shown(r.dumps[2]), "");
    EXPECT_EQ(r.dumps[1]["tutorial"]["step"], 1);
    EXPECT_EQ(r.dumps[2]["tutorial"]["step"], 2);
}

TEST_F(BoardScript, BadSlotsAndArgumentsFailTheScript) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Slot 15 is the first past the end and -1 the first before the start. Slot 0 is in range but
    // holds no unit on the first level, so it gets a message of its own. The other lines have a
    // word for a number or too few arguments.
    for (Case c : {Case{"drag 1 15", "slots run from 0 to 14"}, Case{"drag -1 3", "slots run"},
                   Case{"drag 0 3", "ally slot 0 is empty"}, Case{"drag one 3", "drag expects"},
                   Case{"drag 1", "drag expects"}, Case{"tap 5", "tap expects"}}) {
        SCOPED_TRACE(c.line);
        RunResult r = Run(std::string(c.line) + "\ndump\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        // The dump comes after the bad line, so having none shows that the script stopped there
        // instead of carrying on.
        EXPECT_TRUE(r.dumps.empty());
    }
}

}  // namespace
