#include "tools/TuneCommand.h"

#include <filesystem>
#include <fstream>

#include "tools/Report.h"
#include "tools/SimCommand.h"
#include "tools/Tune.h"

namespace tools {

namespace fs = std::filesystem;

bool TakeTargetOption(const std::string& a, ArgReader& args, TuneTarget& t, int& probes,
                      std::string& error) {
    std::string v;
    Range r;
    auto bad = [&](const std::string& what) {
        error = a + " takes " + what + ", not '" + v + "'";
        return true;
    };
    if (a == "--player") {
        if (!args.Value(a, v, error)) return true;
        auto m = app::ParsePlayerModel(v);
        if (!m) return bad("sensible, nomerge or cautious");
        t.player = *m;
    } else if (a == "--normal" || a == "--boss") {
        if (!args.Value(a, v, error)) return true;
        if (!ParseRange(v, 0, 100, r)) return bad("LOW-HIGH, percentages");
        (a == "--normal" ? t.normalLow : t.bossLow) = r.low / 100;
        (a == "--normal" ? t.normalHigh : t.bossHigh) = r.high / 100;
    } else if (a == "--each-normal" || a == "--each-boss") {
        if (!args.Value(a, v, error)) return true;
        if (!ParseRange(v, 0, 100, r)) return bad("LOW-HIGH, percentages");
        (a == "--each-normal" ? t.eachNormalLow : t.eachBossLow) = r.low / 100;
        (a == "--each-normal" ? t.eachNormalHigh : t.eachBossHigh) = r.high / 100;
    } else if (a == "--battle") {
        if (!args.Value(a, v, error)) return true;
        if (!ParseRange(v, 0, 300, r)) return bad("LOW-HIGH, seconds");
        t.battleLow = r.low;
        t.battleHigh = r.high;
    } else if (a == "--most-tries") {
        if (!args.Value(a, v, error)) return true;
        auto n = ParseInt(v, 1, 100);
        if (!n) return bad("a whole number from 1 to 100");
        t.mostTries = *n;
    } else if (a == "--nomerge-through") {
        if (!args.Value(a, v, error)) return true;
        auto n = ParseInt(v, 0, 100000);
        if (!n) return bad("a number of levels, 0 for no demand");
        t.nomergeThrough = *n;
    } else if (a == "--probes") {
        if (!args.Value(a, v, error)) return true;
        auto n = ParseInt(v, 1, 1000);
        if (!n) return bad("a whole number from 1 to 1000");
        probes = *n;
    } else {
        return false;
    }
    return true;
}

int TuneCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    ArgReader args(argv);
    SimOptions sim;
    sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    TuneTarget target;
    int probes = 10;
    std::string file, outDir = "tune-report", error;
    bool levelsSet = false;
    while (!args.Done() && error.empty()) {
        std::string a = args.Next();
        if (TakeSimOption(a, args, sim, levelsSet, error) ||
            TakeTargetOption(a, args, target, probes, error)) {
            continue;
        } else if (a == "--out") {
            args.Value(a, outDir, error);
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            error = "unknown option '" + a + "'";
        } else {
            file = a;
        }
    }
    if (error.empty() && file.empty()) error = "needs the FILE to tune";
    DesignDoc doc;
    if (error.empty() && LoadDesignDoc(file, doc, error)) FitLevels(doc, levelsSet, sim, error);
    if (!error.empty()) {
        err << "tune: " << error << '\n';
        return 2;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    auto serve = [&doc](const game::ConfigLvDesign& d) { return RemoteConfigWith(doc, d); };

    // The before and after pictures show every player model on the same seeds.
    SimOptions all = sim;
    all.players = app::AllPlayerModels();
    all.remoteConfig = serve(doc.design);
    SimResult before = RunSim(all);
    TuneResult tuned = Tune(doc.design, target, sim, probes, serve,
                            [&out](const std::string& line) { out << line << '\n'
                                                                  << std::flush; });
    all.remoteConfig = serve(tuned.design);
    SimResult after = RunSim(all);
    for (const auto* errors : {&before.errors, &tuned.errors, &after.errors})
        for (const std::string& e : *errors) err << "tune: " << e << '\n';
    if (!before.errors.empty() || !tuned.errors.empty() || !after.errors.empty()) return 1;

    fs::path designOut =
        fs::path(outDir) / (doc.remoteConfig ? "remote-config.json" : "LvDesign.json");
    std::ofstream(designOut) << (doc.remoteConfig ? RemoteConfigWith(doc, tuned.design) + "\n"
                                                  : DesignText(tuned.design));
    {
        std::ofstream b(fs::path(outDir) / "before.csv"), a(fs::path(outDir) / "after.csv");
        WriteCsv(b, before.rows);
        WriteCsv(a, after.rows);
    }
    ReportInput report;
    report.title = "Tuning: before and after";
    report.firstLevel = sim.firstLevel;
    for (app::PlayerModel p : all.players) report.players.push_back(app::PlayerModelName(p));
    report.runs.push_back(RunSet{"before", before.rows, doc.design});
    report.runs.push_back(RunSet{"after", after.rows, tuned.design});
    report.target = Target{target.normalLow, target.normalHigh, target.bossLow,  target.bossHigh,
                           target.battleLow, target.battleHigh, target.mostTries};
    report.changes = tuned.changes;
    report.notes.push_back("Design: " + file + "; tuned for the " +
                           app::PlayerModelName(target.player) + " player over levels " +
                           std::to_string(sim.firstLevel) + " to " + std::to_string(sim.lastLevel) +
                           " with " + std::to_string(sim.seeds.size()) + " seeds; written to " +
                           designOut.string() + ".");
    Verdict v = Judge(after.rows, tuned.design, target, sim);
    report.notes.push_back(v.misses.empty() ? "The tuned design meets the target."
                                            : "Still missing the target: " + [&v] {
                                                  std::string all;
                                                  for (const auto& m : v.misses)
                                                      all += (all.empty() ? "" : "; ") + m;
                                                  return all;
                                              }());
    if (!WriteReport(report, (fs::path(outDir) / "report.html").string(), error)) {
        err << "tune: " << error << '\n';
        return 1;
    }
    out << report.notes.back() << '\n'
        << "wrote " << designOut.string() << ", before.csv, after.csv and report.html in " << outDir
        << '\n';
    return v.misses.empty() ? 0 : 1;
}

}  // namespace tools
