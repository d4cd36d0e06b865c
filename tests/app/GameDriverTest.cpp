// End to end: the built game run headless on a fresh data folder, driven by scripts.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using apptest::RunResult;

// Plays scripted sessions of the headless game and checks the JSON it prints: a whole first
// battle, the frame rate, script errors and a remote configuration. The fixture adds nothing to
// apptest::ScriptTest, which supplies Run and the folder dir. Tests that read dumps assert the
// exit code and the number of dumps first, because indexing a missing one would be undefined.
class GameDriver : public apptest::ScriptTest {};

// The defaults let events without a sdk or name be passed over instead of throwing, and params is
// looked up only after both have matched. For level 0 the event must be named lv_0 and carry
// level_in_game 0; the default -1 stands for no level.
bool HasLevelEvent(const Json& events, int level) {
    for (const Json& e : events)
        if (e.value("sdk", "") == "product" &&
            e.value("name", "") == "lv_" + std::to_string(level) &&
            e["params"].value("level_in_game", -1) == level)
            return true;
    return false;
}

TEST_F(GameDriver, FirstLevelIsFoughtToItsEnd) {
    // The three dumps show the level before the fight, at its end and two seconds later. If END
    // does not come within 120 seconds, until fails and so does the exit code.
    RunResult r = Run("dump\nfight\nuntil state=END 120\ndump\nwait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    const Json& before = r.dumps[0];
    EXPECT_TRUE(before["result"].is_null());

    const Json& end = r.dumps[1];
    EXPECT_EQ(end["state"], "END");
    // The first level's preset of three beats its single enemy.
    EXPECT_EQ(end["result"], "WIN");
    // Winning alone does not move the player on: the played and the saved level are both still 0
    // at END.
    EXPECT_EQ(end["lv"], 0);
    EXPECT_EQ(end["savedLv"], 0);
    ASSERT_EQ(end["allies"].size(), 3u);
    ASSERT_EQ(end["enemies"].size(), 1u);
    EXPECT_EQ(end["allies"][0]["slot"], 1);
    EXPECT_EQ(end["allies"][2]["type"], "CHARACTER");
    EXPECT_TRUE(end["enemies"][0]["dead"].get<bool>());
    EXPECT_EQ(end["enemies"][0]["hp"], 0);
    EXPECT_GT(end["enemies"][0]["maxHp"].get<int>(), 0);
    // Something must have been earned, or the sum below would hold with the starting 500 alone.
    EXPECT_GT(end["coinEarn"].get<double>(), 0);
    // Coins dropped during the battle are shown on top of the saved balance.
    EXPECT_EQ(end["coin"].get<double>(), 500 + end["coinEarn"].get<double>());
    EXPECT_TRUE(HasLevelEvent(end["events"], 0)) << end["events"].dump();

    const Json& later = r.dumps[2];
    EXPECT_EQ(later["state"], "END");
    EXPECT_EQ(later["result"], "WIN");
    EXPECT_TRUE(later["events"].empty()) << "events are handed out once";
    // Frames go on counting after the end: 2 seconds x 60 = 120, and the dump itself adds none.
    EXPECT_EQ(later["frame"].get<int>() - end["frame"].get<int>(), 120);
}

TEST_F(GameDriver, OneSecondIsSixtyFrames) {
    RunResult r = Run("wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["frame"], 60);
    EXPECT_EQ(r.dumps[0]["state"], "PREPARE");
}

struct BadScript {
    const char* script;
    const char* message;
};

TEST_F(GameDriver, BadLinesStopWithTheirLineNumber) {
    // The second fight is refused because the first has already left the preparing state. The
    // third script never starts a fight, so END cannot come within its 0.5 seconds.
    for (BadScript c : {BadScript{"dump\nexplode\n", "line 2:"},
                        BadScript{"fight\nfight\n", "line 2: fight: the level is not preparing"},
                        BadScript{"wait 0.1\nuntil state=END 0.5\n", "line 2: until:"},
                        BadScript{"until state=LATER 5\n", "line 1: until expects"},
                        BadScript{"\n# a comment\nfight now\n", "line 3: fight takes no"}}) {
        RunResult r = Run(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.script << "\n" << r.errors;
    }
}

// The remote value replaces the built-in level design before the first level is prepared.
TEST_F(GameDriver, RemoteConfigurationReplacesTheLevelDesign) {
    // In nlohmann's brace lists, pairs that all begin with a string become an object and anything
    // else an array, hence the extra braces around the levels and units. The posIndex 7 and lv 4
    // given here must come back as the enemy's slot and lv.
    Json design = {{"liLvData",
                    {{{"lv", 1},
                      {"liAOData", {{{"type", "CHARACTER"}, {"lv", 2}, {"posIndex", 10}}}},
                      {"liEOData", {{{"type", "DINOSAUR"}, {"lv", 4}, {"posIndex", 7}}}},
                      {"lvInfo", 1}}}}};
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(dir / "remote.json") << Json{{"LvDesign", design}, {"TimeInterIG", 45}}.dump();
    RunResult r = Run("wait 0.5\ndump\nprefs\n",
                      "--remote-config \"" + (dir / "remote.json").string() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    const Json& d = r.dumps[0];
    ASSERT_EQ(d["enemies"].size(), 1u);
    EXPECT_EQ(d["enemies"][0]["slot"], 7);
    EXPECT_EQ(d["enemies"][0]["lv"], 4);
    ASSERT_EQ(d["allies"].size(), 1u);
    EXPECT_EQ(d["allies"][0]["type"], "CHARACTER");
    // The fetched values are cached for the next start.
    EXPECT_EQ(r.dumps[1].value("rc_TimeInterIG", Json()), 45) << r.dumps[1].dump();
}

// A side with no unit ends the battle inside `fight` itself, before any frame: the dump taken
// right then must already show the result, since its state says END.
TEST_F(GameDriver, ABattleEndedByFightShowsItsResultAtOnce) {
    Json design = {{"liLvData",
                    {{{"lv", 1},
                      {"liAOData", {{{"type", "DINOSAUR"}, {"lv", 1}, {"posIndex", 1}}}},
                      {"liEOData", Json::array()},
                      {"lvInfo", 1}}}}};
    std::ofstream(dir / "remote.json") << Json{{"LvDesign", design}}.dump();
    RunResult r = Run("until state=PREPARE 10\nwait 0.5\nfight\ndump\n",
                      "--remote-config \"" + (dir / "remote.json").string() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["state"], "END");
    EXPECT_EQ(r.dumps[0]["result"], "WIN");
}

}  // namespace
