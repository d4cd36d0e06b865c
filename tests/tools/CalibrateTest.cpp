// `calibrate` on a known population: installs of a known mix (half sensible, a third
// cautious, the rest never merging) are simulated on seeds of their own, their first-try rate
// per level becomes the observed CSV, and calibrate, simulating on other seeds, recovers each
// share within ten points and writes a population file that `sim` takes.
#include <gtest/gtest.h>

#include "tests/tools/ToolsRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/Calibrate.h"
#include "tools/Population.h"
#include "tools/SimRows.h"

namespace {

namespace fs = std::filesystem;

using toolstest::ReadAll;

using toolstest::RunTools;

// The observed CSV the live report writes, from the population's rows of a sim.
std::string Observed(const fs::path& simCsv) {
    std::istringstream in(ReadAll(simCsv));
    std::string line;
    std::getline(in, line);
    std::map<int, std::pair<int, int>> byLevel;  // wins, first tries
    while (std::getline(in, line)) {
        auto row = tools::ParseCsvLine(line);
        if (!row || row->player != tools::kPopulationName) continue;
        byLevel[row->level].first += row->firstWon;
        byLevel[row->level].second += 1;
    }
    std::vector<tools::ObservedLevel> levels;
    for (const auto& [level, n] : byLevel)
        levels.push_back({.level = level,
                          .firstTries = n.second,
                          .firstTryWins = n.first,
                          .rate = static_cast<double>(n.first) / n.second});
    return tools::ObservedCsv(levels);
}

TEST(Calibrate, RecoversAKnownMixOfPlayers) {
    fs::path dir = fs::temp_directory_path() / ("mb-calibrate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "known.json") << R"({"population":[{"player":"sensible","share":0.5},
{"player":"cautious","share":0.3333},{"player":"nomerge","share":0.1667}]})";
    std::string seeds;
    for (int s = 101; s <= 148; ++s) seeds += (seeds.empty() ? "" : ",") + std::to_string(s);
    std::string out;
    ASSERT_EQ(RunTools(dir,
                       "sim --levels 20 --population known.json --seeds " + seeds +
                           " --jobs 4 --out installs",
                       out),
              0)
        << out;
    std::ofstream(dir / "observed.csv") << Observed(dir / "installs" / "sim.csv");

    ASSERT_EQ(RunTools(dir, "calibrate observed.csv --seeds 12 --jobs 4 --out fitted.json", out), 0)
        << out;
    EXPECT_NE(out.find("correlation: before"), std::string::npos) << out;
    tools::Population fitted;
    std::string error;
    ASSERT_TRUE(tools::ParsePopulation(ReadAll(dir / "fitted.json"), fitted, error)) << error;
    std::map<std::string, double> want = {
        {"sensible", 0.5}, {"cautious", 1.0 / 3}, {"nomerge", 1.0 / 6}};
    ASSERT_EQ(fitted.shares.size(), 3u);
    for (const tools::PopulationShare& s : fitted.shares)
        EXPECT_NEAR(s.share, want[app::PlayerModelName(s.player)], 0.10)
            << app::PlayerModelName(s.player) << "\n"
            << out;
    nlohmann::json fit = nlohmann::json::parse(ReadAll(dir / "fitted.json"))["fit"];
    EXPECT_LE(fit["rmseAfter"].get<double>(), fit["rmseBefore"].get<double>());

    // The file is one sim takes: the installs dealt out by the fitted shares.
    ASSERT_EQ(RunTools(dir, "sim --levels 3 --population fitted.json --seeds 6 --out again", out),
              0)
        << out;
    EXPECT_NE(out.find("population"), std::string::npos) << out;
    fs::remove_all(dir);
}

TEST(Calibrate, BadObservedFilesAreRefused) {
    std::vector<tools::ObservedLevel> levels;
    std::string error;
    EXPECT_TRUE(
        tools::ParseObserved("level,first_try_rate,tries\n0,1,10\n1,87.5,8\n", levels, error));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_DOUBLE_EQ(levels[1].rate, 0.875) << "a percentage reads as a share";
    for (const char* text : {"level,first_try_rate,tries\n0,1\n", "0,1.5x,3\n", "0,-1,3\n",
                             "0,1,3\n0,1,4\n", "level,first_try_rate,tries\n"})
        EXPECT_FALSE(tools::ParseObserved(text, levels, error)) << text;
}

}  // namespace
