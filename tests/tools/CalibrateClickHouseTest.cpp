// `calibrate` on real installs: headless installs of a known mix (half sensible, a third
// cautious, the rest never merging) play sessions over simulated days and upload to a real
// ClickHouse, as in the live loop; `calibrate --clickhouse`, as the read-only user, must find
// each share within ten points. Then installs of the same mix play a second, harder design,
// and `sim` of the fitted population must predict their first-try rates per level with a
// smaller error than the default population (every model alike) does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ClickHouseServer.h"
#include "tests/support/Population.h"
#include "tests/tools/ToolsRun.h"
#include "tools/Population.h"
#include "tools/ReportCommand.h"
#include "tools/SimRows.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kInstalls = 48;  // a multiple of six: the mix is exact
constexpr int kLevels = 20;    // of each design, all that the installs play

const std::map<std::string, double> kMix = {
    {"sensible", 1.0 / 2}, {"cautious", 1.0 / 3}, {"nomerge", 1.0 / 6}};

// Of every six installs three sensible, two cautious, one never merging, playing `design`;
// four sessions of nine battles each over the plan's days, seeds from `firstSeed` on.
std::vector<population::Install> Installs(const fs::path& root, const std::string& design,
                                          unsigned firstSeed) {
    const char* const models[] = {"sensible", "sensible", "sensible",
                                  "cautious", "cautious", "nomerge"};
    auto installs = population::Plan(root / design, kInstalls);
    for (size_t i = 0; i < installs.size(); ++i) {
        installs[i].extraArgs = {"--remote-config", (root / (design + "-remote.json")).string()};
        installs[i].seed = static_cast<int>(firstSeed + i);
        installs[i].player = models[i % 6];
        installs[i].levelsPerSession = 9;
    }
    return installs;
}

void PlayAll(const std::vector<population::Install>& installs) {
    for (int s = 0; s < 4; ++s)
        for (const auto& r : population::PlayRound(installs, s, {}))
            ASSERT_EQ(r.exitCode, 0) << "session " << s;
}

// The built-in design's first levels: the design the installs are fitted on. A design of its
// own keeps the fit to the levels both the installs and calibrate play (past its end the game
// replays its last level, and calibrate fits only the design's levels).
json FirstLevels() {
    std::ifstream in(fs::path(MERGEBOARD_SOURCE_DIR) / "resources/Configs/LvDesign.json");
    json design = json::parse(in);
    json& levels = design["liLvData"];
    levels.erase(levels.begin() + kLevels, levels.end());
    return design;
}

// The same levels with the strongest enemy of each level after the tutorial's a level up: a
// design the fit has not seen, on which the models part further.
json HarderLevels() {
    json design = FirstLevels();
    json& levels = design["liLvData"];
    for (size_t l = 2; l < levels.size(); ++l) {
        json* strongest = nullptr;
        for (json& unit : levels[l]["liEOData"])
            if (!strongest || unit["lv"].get<int>() > (*strongest)["lv"].get<int>())
                strongest = &unit;
        (*strongest)["lv"] = (*strongest)["lv"].get<int>() + 1;
    }
    return design;
}

// The design as FILE for the tools and, for the game, FILE-remote.json: a remote
// configuration whose LvDesign is it.
void WriteDesign(const fs::path& root, const std::string& name, const json& design) {
    std::ofstream(root / (name + ".json")) << design.dump();
    std::ofstream(root / (name + "-remote.json")) << json{{"LvDesign", design.dump()}}.dump();
}

// The first-try rate per level of a sim.csv's rows (those of `player`, or all).
std::map<int, double> SimRates(const fs::path& csv, const std::string& player) {
    std::istringstream in(toolstest::ReadAll(csv));
    std::string line;
    std::getline(in, line);
    std::map<int, std::pair<int, int>> byLevel;  // wins, games
    while (std::getline(in, line)) {
        auto row = tools::ParseCsvLine(line);
        if (!row || (!player.empty() && row->player != player)) continue;
        byLevel[row->level].first += row->firstWon;
        ++byLevel[row->level].second;
    }
    std::map<int, double> rates;
    for (const auto& [level, n] : byLevel) rates[level] = static_cast<double>(n.first) / n.second;
    return rates;
}

// Root mean square of predicted less observed, weighted by the observed first tries, over the
// observed levels the prediction has (`levels` of them).
double Error(const std::vector<tools::ObservedLevel>& observed,
             const std::map<int, double>& predicted, int& levels) {
    double sum = 0, weight = 0;
    levels = 0;
    for (const tools::ObservedLevel& o : observed) {
        auto it = predicted.find(o.level);
        if (it == predicted.end()) continue;
        ++levels;
        sum += static_cast<double>(o.firstTries) * (it->second - o.rate) * (it->second - o.rate);
        weight += static_cast<double>(o.firstTries);
    }
    return weight > 0 ? std::sqrt(sum / weight) : NAN;
}

TEST(CalibrateClickHouse, FindsTheMixOfRealInstallsAndPredictsAnotherDesign) {
    fs::path root =
        fs::temp_directory_path() / ("mergeboard-calibrate-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string why, out;
    bool skip = false;
    auto ch = testsupport::StartWithArrivals(root / "clickhouse", why, skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_TRUE(ch) << why;

    // The first design, played by installs that upload.
    WriteDesign(root, "first", FirstLevels());
    WriteDesign(root, "harder", HarderLevels());
    auto fitted = Installs(root, "first", 101);
    population::PointAt(fitted, ch->UploadUrl(), ch->writerKey());
    PlayAll(fitted);
    ASSERT_GT(testsupport::DistinctEvents(*ch), kInstalls * 36) << "the sessions uploaded";
    setenv("MERGEBOARD_CLICKHOUSE_KEY", ch->readerKey().c_str(), 1);
    int exitCode = toolstest::RunTools(root,
                                       "calibrate --clickhouse " + ch->BaseUrl() +
                                           " --clickhouse-user mergeboard_reader first.json "
                                           "--seeds 12 --jobs 4 --out population.json",
                                       out);
    unsetenv("MERGEBOARD_CLICKHOUSE_KEY");
    ASSERT_EQ(exitCode, 0) << out;
    tools::Population found;
    ASSERT_TRUE(tools::ParsePopulation(toolstest::ReadAll(root / "population.json"), found, why))
        << why;
    ASSERT_EQ(found.shares.size(), 3u);
    std::cout << out.substr(std::min(out.size(), out.find("shares:")));  // its fit and time
    std::ostringstream shares;
    for (const tools::PopulationShare& s : found.shares) {
        std::string name = app::PlayerModelName(s.player);
        EXPECT_NEAR(s.share, kMix.at(name), 0.10) << name << "\n" << out;
        shares << ' ' << name << ' ' << std::round(s.share * 100) << " %";
    }

    // The second design, played by other installs of the same mix (their events read from
    // their own files), and predicted by sim with the fitted and with the default population.
    auto second = Installs(root, "harder", 201);
    tools::LiveSource source;
    for (const population::Install& in : second)
        source.files.push_back((in.dataDir / "events.jsonl").string());
    PlayAll(second);
    tools::LiveStats stats;
    std::vector<std::string> messages;
    ASSERT_TRUE(tools::ReadLiveStats(source, stats, messages, why)) << why;
    std::vector<tools::ObservedLevel> observed = tools::ObservedFirstTryRates(stats);
    for (const char* run : {"sim harder.json --population population.json --out calibrated",
                            "sim harder.json --out default"})
        ASSERT_EQ(toolstest::RunTools(root,
                                      std::string(run) + " --levels " + std::to_string(kLevels) +
                                          " --seeds 30 --jobs 4",
                                      out),
                  0)
            << out;
    int levels = 0;
    double calibrated =
        Error(observed, SimRates(root / "calibrated" / "sim.csv", tools::kPopulationName), levels);
    double byDefault = Error(observed, SimRates(root / "default" / "sim.csv", ""), levels);
    std::cout << "calibrate on " << kInstalls << " installs in ClickHouse: shares" << shares.str()
              << " (uploaded as 50 / 33 / 17); on a second design, the first-try rate per level "
              << "predicted with an error of " << std::round(calibrated * 1000) / 10
              << " points by the fitted population, " << std::round(byDefault * 1000) / 10
              << " by the default one, over " << levels << " levels\n";
    EXPECT_LT(calibrated, byDefault);
    ch->Stop();
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
