/*
 * Tunes a level design from the command line and shows what the tuning changed. The words are
 * parsed into one TuneArgs, then the design is loaded, simulated as it stands, tuned, and
 * simulated again on the same seeds. The rows of the two runs feed the CSV files and the report,
 * and those of the second also decide the exit status. One error string runs through parsing and
 * loading, and the work goes on only while it is empty.
 */
#include "tools/TuneCommand.h"

#include <filesystem>
#include <fstream>

#include "tools/Report.h"
#include "tools/SimCommand.h"
#include "tools/Tune.h"

namespace tools {

namespace fs = std::filesystem;

// Answers true even when the value is missing or bad, because the word was still one of these
// options; the caller has to look at error as well. False means the word is not one of them, and
// then nothing has been read from args.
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
        // The target holds fractions, so the typed percentages are divided by 100: 80-95 becomes
        // 0.80 and 0.95.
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
        // Zero is allowed here, unlike for the tries and probes, because it switches the
        // never-merging player's demand off.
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

namespace {

struct TuneArgs {
    std::string file, outDir = "tune-report", population;
    SimOptions sim;
    TuneTarget target;
    int probes = 10;
    bool levelsSet = false;
};

bool ParseTuneArgs(const std::vector<std::string>& argv, TuneArgs& t, std::string& error) {
    ArgReader args(argv);
    // Set before the loop, so these eight seeds are only a default that an option can replace.
    t.sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    while (!args.Done() && error.empty()) {
        std::string a = args.Next();
        // The second parser sees the word only if the first did not claim it. A claimed word with
        // a bad value also reaches the continue, and the loop's test of error then ends the
        // parsing.
        if (TakeSimOption(a, args, t.sim, t.levelsSet, error) ||
            TakeTargetOption(a, args, t.target, t.probes, error)) {
            continue;
        } else if (a == "--out") {
            args.Value(a, t.outDir, error);
        } else if (a == "--population") {
            args.Value(a, t.population, error);
        } else if (a.rfind("--", 0) == 0 || !t.file.empty()) {
            // A second bare word lands here too, since only one FILE is taken.
            error = "unknown option '" + a + "'";
        } else {
            t.file = a;
        }
    }
    if (error.empty() && t.file.empty()) error = "needs the FILE to tune";
    Population population;
    // Waits until every option is read, because the population's games are built from the seeds
    // and --seeds may come after --population.
    if (error.empty() && !t.population.empty() && LoadPopulation(t.population, population, error)) {
        t.target.population = MergingPopulation(population, t.sim.seeds);
        if (t.target.population.empty()) error = t.population + " has no merging players";
    }
    return error.empty();
}

std::string Misses(const Verdict& v) {
    if (v.misses.empty()) return "The tuned design meets the target.";
    std::string all;
    for (const auto& m : v.misses) all += (all.empty() ? "" : "; ") + m;
    return "Still missing the target: " + all;
}

ReportInput TuneReport(const TuneArgs& t, const SimOptions& all, const SimResult& before,
                       const SimResult& after, const DesignDoc& doc, const TuneResult& tuned,
                       const Verdict& verdict, const std::string& designOut) {
    ReportInput report;
    report.title = "Tuning: before and after";
    report.firstLevel = t.sim.firstLevel;
    report.players = ReportPlayers(all);
    report.runs.push_back(RunSet{"before", before.rows, doc.design});
    report.runs.push_back(RunSet{"after", after.rows, tuned.design});
    const TuneTarget& g = t.target;
    report.target = Target{g.normalLow, g.normalHigh, g.bossLow,  g.bossHigh,
                           g.battleLow, g.battleHigh, g.mostTries};
    report.changes = tuned.changes;
    report.notes.push_back(
        "Design: " + t.file + "; tuned for the " + TargetName(g) + " player over levels " +
        std::to_string(t.sim.firstLevel) + " to " + std::to_string(t.sim.lastLevel) + " with " +
        std::to_string(t.sim.seeds.size()) + " seeds; written to " + designOut + ".");
    // Has to stay the last note: TuneCommand prints notes.back() as its closing line.
    report.notes.push_back(Misses(verdict));
    return report;
}

}  // namespace

// Returns 2 for bad arguments or a design that does not load, 1 when a simulation or the report
// fails or the target is missed, and 0 when the tuned design meets it.
int TuneCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    TuneArgs t;
    std::string error;
    DesignDoc doc;
    if (ParseTuneArgs(argv, t, error) && LoadDesignDoc(t.file, doc, error))
        FitLevels(doc, t.levelsSet, t.sim, error);
    if (!error.empty()) {
        err << "tune: " << error << '\n';
        return 2;
    }
    std::error_code ec;
    fs::create_directories(t.outDir, ec);
    // Holds doc by reference, so doc must outlive every simulation that is served through it.
    auto serve = [&doc](const game::ConfigLvDesign& d) { return RemoteConfigWith(doc, d); };

    // The before and after pictures show every player model (and the population) on the same
    // seeds.
    SimOptions all = t.sim;
    all.players = app::AllPlayerModels();
    all.games = t.target.population;
    all.remoteConfig = serve(doc.design);
    SimResult before = RunSim(all);
    TuneResult tuned = Tune(doc.design, t.target, t.sim, t.probes, serve,
                            [&out](const std::string& line) { out << line << '\n'
                                                                  << std::flush; });
    // Only the served design differs from the first run, so the two sets of rows can be compared
    // level by level.
    all.remoteConfig = serve(tuned.design);
    SimResult after = RunSim(all);
    // Errors of all three stages are printed before giving up, and no design, CSV or report has
    // been written by then.
    for (const auto* errors : {&before.errors, &tuned.errors, &after.errors})
        for (const std::string& e : *errors) err << "tune: " << e << '\n';
    if (!before.errors.empty() || !tuned.errors.empty() || !after.errors.empty()) return 1;
    // Comes before the CSV files, the report and Judge, which all read these rows; with a
    // population as the target, the judged rows are the ones named "population".
    AddPopulationRows(all, before.rows);
    AddPopulationRows(all, after.rows);

    fs::path designOut =
        fs::path(t.outDir) / (doc.remoteConfig ? "remote-config.json" : "LvDesign.json");
    std::ofstream(designOut) << (doc.remoteConfig ? RemoteConfigWith(doc, tuned.design) + "\n"
                                                  : DesignText(tuned.design));
    {
        // The inner block closes both streams, so the CSV files are complete before the report is
        // written.
        std::ofstream b(fs::path(t.outDir) / "before.csv"), a(fs::path(t.outDir) / "after.csv");
        WriteCsv(b, before.rows);
        WriteCsv(a, after.rows);
    }
    // Judges the rows that go into after.csv rather than reusing tuned.verdict, so the printed
    // result and the exit status match the written files.
    Verdict verdict = Judge(after.rows, tuned.design, t.target, t.sim);
    ReportInput report = TuneReport(t, all, before, after, doc, tuned, verdict, designOut.string());
    if (!WriteReport(report, (fs::path(t.outDir) / "report.html").string(), error)) {
        err << "tune: " << error << '\n';
        return 1;
    }
    out << report.notes.back() << '\n'
        << "wrote " << designOut.string() << ", before.csv, after.csv and report.html in "
        << t.outDir << '\n';
    // A missed target gives 1 even though every file was written, so a script can tell the outcome
    // from the status alone.
    return verdict.misses.empty() ? 0 : 1;
}

}  // namespace tools
