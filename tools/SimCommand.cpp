/*
 * Runs the balance simulation from the command line: the options and the design become one
 * SimOptions, RunSim plays it, and the rows go to a CSV, an HTML report and a console summary.
 * TakeSimOption, FitLevels and ApplyPopulation each fill part of that SimOptions and report
 * failure through a shared error string. Their order matters, since fitting the level range needs
 * a loaded design and dealing out a population needs the final seed list. After the run,
 * AddPopulationRows copies rows under the population's name, so the outputs can treat it as one
 * more player.
 */
#include "tools/SimCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/Report.h"
#include "tools/SimStats.h"

namespace tools {

namespace fs = std::filesystem;

// A true return says just that the option was consumed, so the caller has to look at `error`
// before going on. False leaves `args` untouched, which lets the caller try its own options with
// the same word.
bool TakeSimOption(const std::string& option, ArgReader& args, SimOptions& sim, bool& levelsSet,
                   std::string& error) {
    std::string v;
    // Holds `v` by reference, so it quotes the text read by the time it is called. It returns true
    // because a bad value still belongs to a known option.
    auto bad = [&](const std::string& what) {
        error = option + " takes " + what + ", not '" + v + "'";
        return true;
    };
    if (option == "--levels") {
        if (!args.Value(option, v, error)) return true;
        if (!ParseLevels(v, sim.firstLevel, sim.lastLevel))
            return bad("A-B (level indices) or N (the first N levels)");
        // Set only after a good parse; while it is false, FitLevels replaces the range with the
        // whole design.
        levelsSet = true;
    } else if (option == "--players") {
        if (!args.Value(option, v, error)) return true;
        if (!ParsePlayers(v, sim.players)) return bad("a list of sensible, nomerge, cautious");
    } else if (option == "--seeds") {
        if (!args.Value(option, v, error)) return true;
        if (!ParseSeeds(v, sim.seeds)) return bad("N (seeds 1 to N) or a list A,B,C");
    } else if (option == "--max-tries") {
        if (!args.Value(option, v, error)) return true;
        auto n = ParseInt(v, 1, 1000);
        if (!n) return bad("a whole number from 1 to 1000");
        sim.maxTries = *n;
    } else if (option == "--jobs") {
        if (!args.Value(option, v, error)) return true;
        auto n = ParseInt(v, 1, 1024);
        if (!n) return bad("a whole number from 1 to 1024");
        sim.jobs = *n;
    } else {
        return false;
    }
    return true;
}

// Levels count from 0. With 40 levels and no --levels the range becomes 0 to 39; 10 to 99 is cut
// to 10 to 39, while 40 to 50 fails. An empty design fails even without --levels, as level 0 is
// already past its end.
bool FitLevels(const DesignDoc& doc, bool levelsSet, SimOptions& sim, std::string& error) {
    int n = static_cast<int>(doc.design.liLvData.size());
    if (!levelsSet) {
        sim.firstLevel = 0;
        sim.lastLevel = n - 1;
    }
    if (sim.firstLevel >= n) {
        error = "--levels starts at " + std::to_string(sim.firstLevel) + ", past the design's " +
                std::to_string(n) + " levels";
        return false;
    }
    if (sim.lastLevel >= n) sim.lastLevel = n - 1;
    return true;
}

// The pace is summed game time over wall time: 120 s of games in 30 s of wall time reads 4.0x. A
// wall time of 0 prints 0.0 instead of dividing by it.
std::string SpeedLine(const SimResult& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%d games on %d processes: %.1f s wall, %.1f s of games summed (%.1fx one "
                  "process's pace)",
                  r.games, r.jobs, r.wallSeconds, r.gameSeconds,
                  r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0);
    return buf;
}

// Must run after the last option is read: the population is dealt from `sim.seeds`, so a later
// change to the seeds would not reach `sim.games`.
bool ApplyPopulation(const std::string& file, bool playersSet, SimOptions& sim,
                     std::string& error) {
    if (file.empty()) return true;
    Population population;
    if (!LoadPopulation(file, population, error)) return false;
    sim.games = DealSeeds(population, sim.seeds);
    if (!playersSet) sim.players.clear();
    return true;
}

void AddPopulationRows(const SimOptions& sim, std::vector<LevelRow>& rows) {
    if (sim.games.empty()) return;
    // Collected apart, because growing `rows` inside the loop could reallocate it under the
    // iteration.
    std::vector<LevelRow> more;
    for (const LevelRow& r : rows)
        for (const auto& [player, seed] : sim.games)
            if (r.seed == seed && r.player == app::PlayerModelName(player)) {
                more.push_back(r);
                more.back().player = kPopulationName;
            }
    rows.insert(rows.end(), more.begin(), more.end());
    // The sort is stable, so within a level the original rows keep their order and the copies
    // follow them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LevelRow& a, const LevelRow& b) { return a.level < b.level; });
}

std::vector<std::string> ReportPlayers(const SimOptions& sim) {
    std::vector<std::string> names;
    for (app::PlayerModel p : sim.players) names.push_back(app::PlayerModelName(p));
    if (sim.games.empty()) return names;
    names.push_back(kPopulationName);
    // A model can appear in many games or already be listed from --players; the search keeps this
    // loop from adding a name twice.
    for (const auto& [player, seed] : sim.games)
        if (std::find(names.begin(), names.end(), app::PlayerModelName(player)) == names.end())
            names.push_back(app::PlayerModelName(player));
    return names;
}

// Returns 2 when the options or inputs are bad and nothing was played, 1 when the run reported
// errors or the report could not be written, and 0 otherwise.
int SimCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    ArgReader args(argv);
    SimOptions sim;
    sim.players = app::AllPlayerModels();
    sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string file, outDir = "sim-report", population, error;
    bool levelsSet = false, playersSet = false;
    while (!args.Done()) {
        std::string a = args.Next();
        // Noted here because TakeSimOption has no flag for it, and ApplyPopulation must tell a
        // typed list from the default one.
        playersSet = playersSet || a == "--players";
        if (TakeSimOption(a, args, sim, levelsSet, error)) {
            if (!error.empty()) break;
        } else if (a == "--out") {
            args.Value(a, outDir, error);
        } else if (a == "--population") {
            args.Value(a, population, error);
        } else if (a == "--work") {
            args.Value(a, sim.workDir, error);
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            error = "unknown option '" + a + "'";
        } else {
            file = a;
        }
        if (!error.empty()) break;
    }
    // The chain below stops at the first failure, and the error text alone decides whether the run
    // goes ahead.
    DesignDoc doc;
    if (error.empty() && LoadDesignDoc(file, doc, error) && FitLevels(doc, levelsSet, sim, error))
        ApplyPopulation(population, playersSet, sim, error);
    if (!error.empty()) {
        err << "sim: " << error << '\n';
        return 2;
    }
    sim.remoteConfig = RemoteConfigFor(doc);
    std::error_code ec;
    fs::create_directories(outDir, ec);

    SimResult r = RunSim(sim);
    AddPopulationRows(sim, r.rows);
    // Errors from the run don't stop the output: the rows that came back are still written, and
    // the exit code tells of the failure.
    for (const std::string& e : r.errors) err << "sim: " << e << '\n';
    {
        std::ofstream csv(fs::path(outDir) / "sim.csv");
        WriteCsv(csv, r.rows);
    }
    ReportInput report;
    report.title = "Balance simulation";
    report.firstLevel = sim.firstLevel;
    report.runs.push_back(RunSet{"", r.rows, doc.design});
    report.players = ReportPlayers(sim);
    report.notes.push_back("Design: " + (file.empty() ? BuiltInDesignPath() : file) + ". Levels " +
                           std::to_string(sim.firstLevel) + " to " + std::to_string(sim.lastLevel) +
                           ", " + std::to_string(sim.seeds.size()) + " seeds, at most " +
                           std::to_string(sim.maxTries) +
                           " tries a level; every game starts from a fresh install at level 0.");
    report.notes.push_back(SpeedLine(r) + ".");
    if (!WriteReport(report, (fs::path(outDir) / "report.html").string(), error)) {
        err << "sim: " << error << '\n';
        return 1;
    }
    for (const std::string& player : report.players) {
        PlayerSummary s = Summarise(r.rows, player, doc.design, sim.firstLevel);
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%-9s first try: normal %3.0f %%, boss %3.0f %%; most tries %d; median "
                      "battle %.1f s; every seed cleared %d levels\n",
                      player.c_str(), s.normalWinRate * 100, s.bossWinRate * 100, s.maxTries,
                      s.medianBattle, s.clearedByAll);
        out << buf;
    }
    out << SpeedLine(r) << '\n'
        << "wrote " << (fs::path(outDir) / "sim.csv").string() << " and "
        << (fs::path(outDir) / "report.html").string() << '\n';
    return r.errors.empty() ? 0 : 1;
}

}  // namespace tools
