// `extend` end to end through the tools binary: the first twenty levels of the built-in design
// grown to sixty. The grown design passes the checker, keeps the designed levels byte for
// byte, keeps the blocks' shape, and meets the curve on seeds it was not tuned on.
#include <gtest/gtest.h>

#include "tests/tools/ToolsRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/SimRows.h"
#include "tools/SimStats.h"

namespace {

namespace fs = std::filesystem;

using toolstest::ReadAll;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

using toolstest::RunTools;

std::set<std::string> Families(const nlohmann::json& level) {
    std::set<std::string> out;
    for (const auto& u : level["liEOData"]) out.insert(u["type"].get<std::string>());
    return out;
}

TEST(Extend, GrowsTwentyLevelsToSixtyThatCheckAndMeetTheCurveOnOtherSeeds) {
    fs::path dir = fs::temp_directory_path() / ("mb-extend-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The built-in design's first twenty levels, as the file writes them: one level a line.
    std::vector<std::string> builtIn =
        Lines(ReadAll(fs::path(MERGEBOARD_RESOURCES) / "Configs/LvDesign.json"));
    ASSERT_GT(builtIn.size(), 21u);
    std::string design = builtIn[0] + "\n";
    for (int i = 1; i <= 20; ++i) {
        std::string line = builtIn[i];
        if (i == 20) line.pop_back();  // the comma before the next level
        design += line + "\n";
    }
    design += "]}\n";
    std::ofstream(dir / "d20.json") << design;

    std::string out;
    // Four tuning seeds and the default target: a boss's first-try rate then moves in quarters,
    // so only 50 % lies in its band and the nearest is kept otherwise; the held-out curve below
    // is the real target.
    int code =
        RunTools(dir, "extend d20.json --to 60 --seeds 4 --probes 6 --jobs 4 --out ext", out);
    ASSERT_TRUE(code == 0 || code == 1) << out;
    std::string grown = ReadAll(dir / "ext" / "LvDesign.json");
    std::vector<std::string> lines = Lines(grown);
    ASSERT_EQ(lines.size(), 62u) << "the brackets and sixty levels, one a line";
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(lines[i], builtIn[i]) << "designed line " << i << " is kept byte for byte";

    nlohmann::json levels = nlohmann::json::parse(grown)["liLvData"];
    for (int i = 20; i < 60; ++i) {
        const auto& l = levels[i];
        EXPECT_EQ(l["lvInfo"], i % 10 == 9 ? 2 : 1) << "a boss at every tenth level, " << i;
        EXPECT_TRUE(l["liAOData"].empty()) << i;
        ASSERT_FALSE(l["liEOData"].empty()) << i;
        std::set<std::string> before = Families(levels[i - 10]);
        for (const std::string& f : Families(l))
            EXPECT_TRUE(before.count(f)) << "level " << i << " fields the families of " << i - 10;
    }
    EXPECT_EQ(RunTools(dir, "check ext/LvDesign.json", out), 0) << out;

    // Seeds the tuner never saw.
    ASSERT_EQ(
        RunTools(dir,
                 "sim ext/LvDesign.json --levels 20-59 --seeds 11,12,13,14 --players sensible "
                 "--jobs 4 --out held",
                 out),
        0)
        << out;
    std::vector<tools::LevelRow> rows;
    std::istringstream csv(ReadAll(dir / "held" / "sim.csv"));
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line))
        if (auto row = tools::ParseCsvLine(line)) rows.push_back(*row);
    game::ConfigLvDesign parsed;
    for (int i = 0; i < 60; ++i) {
        game::LvData l;
        l.lvInfo = levels[i]["lvInfo"];
        parsed.liLvData.push_back(l);
    }
    tools::PlayerSummary s = tools::Summarise(rows, "sensible", parsed, 20);
    EXPECT_EQ(s.clearedByAll, 40) << out;
    EXPECT_GE(s.normalWinRate, 0.80) << out;
    EXPECT_LE(s.normalWinRate, 0.95) << out;
    EXPECT_GE(s.bossWinRate, 0.35) << out;
    EXPECT_LE(s.bossWinRate, 0.65) << out;
    EXPECT_LE(s.maxTries, 5) << out;
    EXPECT_GE(s.medianBattle, 12) << out;
    EXPECT_LE(s.medianBattle, 30) << out;
    fs::remove_all(dir);
}

}  // namespace
