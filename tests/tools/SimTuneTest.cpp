// The simulator and the tuner end to end through the tools binary, on a few levels and seeds:
// the CSV and the report, the same rows on one process as on many, and a level too hard to
// clear tuned back within reach.
#include <gtest/gtest.h>

#include "tests/tools/ToolsRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/SimRows.h"

namespace {

namespace fs = std::filesystem;

using toolstest::ReadAll;

// Runs `sim` and `tune` as separate processes in a scratch folder and judges them by their exit
// codes, printed text and files. Rows turns a CSV back into LevelRow values with the tools' own
// parser, and the tests then count and compare those rows. Unlike RunTools, Run here does not
// change into the folder, so the tests pass full quoted paths for whatever they read or write.
// Each Run overwrites log.txt, so `out` holds the latest call only.
struct Tools {
    fs::path dir = fs::temp_directory_path() / ("mb-tools-" + std::to_string(::getpid()));
    Tools() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Tools() { fs::remove_all(dir); }
    // Runs the tools binary with `args`; returns the exit code, its output in `out`.
    int Run(const std::string& args, std::string& out) {
        fs::path log = dir / "log.txt";
        // The binary's path is a string macro joined to the literals beside it. The order of the
        // redirections matters: 2>&1 has to follow the log file, or errors would go to the test's
        // own output.
        std::string cmd = std::string("\"") + MERGEBOARD_TOOLS_BIN + "\" " + args + " > \"" +
                          log.string() + "\" 2>&1";
        int status = std::system(cmd.c_str());
        out = ReadAll(log);
        // -1 covers a shell that could not be started or was ended by a signal; it matches none of
        // the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Takes the first line as the header and parses the rest. A missing file gives an empty header and
// no rows. A line that does not parse is reported and left out, with EXPECT because gtest's ASSERT
// cannot be used in a function that returns a value.
std::vector<tools::LevelRow> Rows(const fs::path& csv, std::string& header) {
    std::istringstream in(ReadAll(csv));
    std::getline(in, header);
    std::vector<tools::LevelRow> rows;
    for (std::string line; std::getline(in, line);) {
        auto row = tools::ParseCsvLine(line);
        EXPECT_TRUE(row) << line;
        if (row) rows.push_back(*row);
    }
    return rows;
}

TEST(Sim, PlaysEveryPlayerAndSeedAndReportsWithCharts) {
    Tools t;
    std::string out, header;
    std::string common = "sim --levels 3 --seeds 2 --players sensible,nomerge,cautious --out ";
    ASSERT_EQ(t.Run(common + "\"" + (t.dir / "many").string() + "\"", out), 0) << out;
    std::vector<tools::LevelRow> rows = Rows(t.dir / "many" / "sim.csv", header);
    EXPECT_EQ(header, tools::CsvHeader());
    // 3 levels x 3 players x 2 seeds = 18 rows. It is fatal because rows[0] is read below.
    ASSERT_EQ(rows.size(), 3u * 3 * 2) << "a row per level, player and seed";
    std::set<std::string> players;
    for (const tools::LevelRow& r : rows) {
        players.insert(r.player);
        EXPECT_GE(r.tries, 1);
        EXPECT_GT(r.battleSeconds, 0);
        EXPECT_GT(r.coinsAfter, 0);
        EXPECT_GT(r.coinsEarned, 0) << "every result screen pays";
        EXPECT_GT(r.dinoPrice, 0);
        EXPECT_GT(r.charPrice, 0);
    }
    EXPECT_EQ(players, (std::set<std::string>{"sensible", "nomerge", "cautious"}));
    // Relies on the order of the rows: the first one has to be a game of the first level.
    EXPECT_TRUE(rows[0].firstWon) << "the first level's preset wins";

    std::string html = ReadAll(t.dir / "many" / "report.html");
    size_t charts = 0;
    // The ++at steps past the match just found; without it find would return the same position
    // forever.
    for (size_t at = 0; (at = html.find("<svg", at)) != std::string::npos; ++at) ++charts;
    // Five charts shared by all players plus one for each of the three: 5 + 3 = 8. Another
    // --players list changes the sum.
    EXPECT_EQ(charts, 8u)
        << "win rate, most and mean tries, battle length, coins; an economy chart per player";
    EXPECT_NE(html.find("Economy per level, cautious"), std::string::npos);
    EXPECT_NE(html.find("First-try win rate per level"), std::string::npos);
    // Matches the chart's markup to the character, double blank included, so a change in how tick
    // labels are drawn fails here even if the axis stays logarithmic.
    EXPECT_NE(html.find(R"(>10</tspan><tspan font-family="sans"  font-size="8.8" dy="-5.50px">)"),
              std::string::npos)
        << "the coin axis is logarithmic: ticks read 10 to a power";
    EXPECT_EQ(html.find("<script src"), std::string::npos) << "the page needs nothing beside it";
    EXPECT_EQ(html.find("<link"), std::string::npos);

    // One process at a time plays the very same games.
    ASSERT_EQ(t.Run(common + "\"" + (t.dir / "one").string() + "\" --jobs 1", out), 0) << out;
    // Compares the files as text, so the order of the rows must not depend on which process
    // finishes first.
    EXPECT_EQ(ReadAll(t.dir / "one" / "sim.csv"), ReadAll(t.dir / "many" / "sim.csv"));
}

TEST(Sim, BadOptionsAreRefused) {
    Tools t;
    std::string out;
    // A zero count, an unknown player, a reversed range, levels out of reach, a missing file and
    // an option without its value: each must end with 2 and a message that starts with the
    // command's name.
    for (const char* args : {"sim --seeds 0", "sim --players nobody", "sim --levels 5-2",
                             "sim --levels 500-600", "sim /no/such/design.json", "sim --jobs"}) {
        EXPECT_EQ(t.Run(args, out), 2) << args;
        EXPECT_NE(out.find("sim: "), std::string::npos) << out;
    }
}

TEST(Tune, BringsALevelTooHardToClearWithinReach) {
    Tools t;
    // Level 2 fields ten strong dinosaurs: nobody clears it at the start of a game.
    std::string design = R"({"liLvData":[
{"lv":1,"liAOData":[{"type":"DINOSAUR","lv":1,"posIndex":1},{"type":"DINOSAUR","lv":1,"posIndex":3},{"type":"CHARACTER","lv":1,"posIndex":12}],"liEOData":[{"type":"DINOSAUR","lv":1,"posIndex":2}],"lvInfo":1},
{"lv":2,"liAOData":[],"liEOData":[{"type":"DINOSAUR","lv":1,"posIndex":1},{"type":"DINOSAUR","lv":1,"posIndex":3}],"lvInfo":1},
{"lv":3,"liAOData":[],"liEOData":[)";
    // Fills slots 0 to 9 with level-7 units; the comma goes before each unit but the first, which
    // keeps the array valid JSON.
    for (int slot = 0; slot < 10; ++slot)
        design += std::string(slot ? "," : "") + R"({"type":"DINOSAUR","lv":7,"posIndex":)" +
                  std::to_string(slot) + "}";
    design += R"(],"lvInfo":2}]})";
    std::ofstream(t.dir / "hard.json") << design;

    std::string out;
    fs::path res = t.dir / "tuned";
    // The exit code is not looked at; the check that LvDesign.json exists shows whether the run
    // got as far as its result.
    t.Run("tune \"" + (t.dir / "hard.json").string() +
              "\" --seeds 1 --nomerge-through 0 --most-tries 3 --max-tries 4 " +
              "--probes 12 --out \"" + res.string() + "\"",
          out);
    ASSERT_TRUE(fs::exists(res / "LvDesign.json")) << out;
    std::string header;
    std::vector<tools::LevelRow> before = Rows(res / "before.csv", header);
    std::vector<tools::LevelRow> after = Rows(res / "after.csv", header);
    // Counts the sensible player's clears of a level within 3 tries, the limit given by
    // --most-tries. As --max-tries is 4, a game can be cleared on its fourth try and still not
    // count. With one seed the result is 0 or 1. Levels count from 0, so 2 is the third entry of
    // liLvData.
    auto cleared = [](const std::vector<tools::LevelRow>& rows, int level) {
        int n = 0;
        for (const tools::LevelRow& r : rows)
            n += r.player == "sensible" && r.level == level && r.cleared && r.tries <= 3;
        return n;
    };
    EXPECT_EQ(cleared(before, 2), 0) << out;
    EXPECT_EQ(cleared(after, 2), 1) << out;

    nlohmann::json tuned = nlohmann::json::parse(ReadAll(res / "LvDesign.json"));
    ASSERT_EQ(tuned["liLvData"].size(), 3u);
    const auto& enemies = tuned["liLvData"][2]["liEOData"];
    // An empty list would pass the loop below without checking anything, and a level with no
    // enemies is no valid way to make it easier.
    ASSERT_FALSE(enemies.empty());
    for (const auto& e : enemies) {
        EXPECT_EQ(e["type"], "DINOSAUR") << "the level keeps its character";
        EXPECT_LT(e["posIndex"].get<int>(), 10);
    }
    // Both sides are parsed into plain json, which sorts its keys, so only the values count and
    // not how the tuner lays out its file.
    EXPECT_EQ(tuned["liLvData"][0], nlohmann::json::parse(design)["liLvData"][0])
        << "the tutorial's level is left alone";
    EXPECT_NE(ReadAll(res / "report.html").find("liLvData[2]"), std::string::npos)
        << "the report lists the change";
    // The tuned design goes back through the tool's own `check`, so a formation it would refuse
    // cannot pass as a result.
    EXPECT_EQ(t.Run("check \"" + (res / "LvDesign.json").string() + "\"", out), 0) << out;
}

}  // namespace
