/*
 * Runs the extend command from its arguments to its exit code. Parsing, loading and CanExtend
 * share one error string, and a message from any of them ends the run with 2 before work starts.
 * Extend then does the growing and tuning, and its design is turned into text and checked before
 * any result file is written. A failed run, a refused design or a failed report returns 1, and so
 * does a missed target, although in that case all the files have been written. Only a met target
 * returns 0.
 */
#include "tools/ExtendCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/Check.h"
#include "tools/Extend.h"
#include "tools/Report.h"
#include "tools/SimCommand.h"
#include "tools/TuneCommand.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

struct ExtendArgs {
    std::string file, outDir = "extend-report";
    // 0 means that --to was not given; the parser accepts nothing below 1.
    int to = 0;
    SimOptions sim;
    TuneTarget target;
    int probes = 10;
    // The new levels are tuned on a few seeds and played on all: aimed at the middle half of
    // each band, a level's luck on those seeds leaves it inside the band on the others.
    ExtendArgs() { target.aimInside = 0.25; }
};

// A non-empty error is the failure state: it ends the loop and skips the later checks, so the
// first message is the one reported.
bool ParseExtendArgs(const std::vector<std::string>& argv, ExtendArgs& a, std::string& error) {
    ArgReader args(argv);
    // Set before the loop, so that options read afterwards work on top of these defaults.
    a.sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    bool levelsSet = false;
    while (!args.Done() && error.empty()) {
        std::string o = args.Next(), v;
        // Each word is offered to the simulation options, then to the target options; only what
        // both decline reaches the branches below. A level range is refused because the command
        // derives it from the design's length and --to.
        if (TakeSimOption(o, args, a.sim, levelsSet, error) ||
            TakeTargetOption(o, args, a.target, a.probes, error)) {
            if (levelsSet && error.empty()) error = "--levels has no meaning here: --to sets them";
        } else if (o == "--to") {
            if (!args.Value(o, v, error)) break;
            auto n = ParseInt(v, 1, 5000);
            if (!n) error = "--to takes a number of levels from 1 to 5000, not '" + v + "'";
            a.to = n.value_or(0);
        } else if (o == "--out") {
            args.Value(o, a.outDir, error);
        } else if (o.rfind("--", 0) == 0 || !a.file.empty()) {
            // Also reached by a second plain word, since only one file is taken.
            error = "unknown option '" + o + "'";
        } else {
            a.file = o;
        }
    }
    if (error.empty() && a.file.empty()) error = "needs the FILE to extend";
    if (error.empty() && a.to == 0) error = "needs --to N, the number of levels wanted";
    return error.empty();
}

// The check's errors on the written document, one line each; empty when it has none.
std::vector<std::string> CheckErrors(const std::string& text) {
    PrepareGameRules();
    std::vector<std::string> errors;
    // Findings of other severities are dropped: they are neither printed nor able to stop the
    // command.
    for (const CheckFinding& f : CheckDocument(text))
        if (f.severity == game::FindingSeverity::Error) errors.push_back(f.text);
    return errors;
}

// Expects a.sim.firstLevel to hold the designed level count. For a design of 50 levels that number
// is both the index of the first new level and the "grown from" figure in the note.
bool WriteExtendReport(const ExtendArgs& a, const ExtendResult& r, double seconds,
                       const std::string& designOut, std::string& error) {
    ReportInput report;
    report.title = "Extended design: the new levels";
    report.firstLevel = a.sim.firstLevel;
    report.players.push_back(app::PlayerModelName(a.target.player));
    report.runs.push_back(RunSet{"", r.rows, r.design});
    const TuneTarget& t = a.target;
    report.target = Target{t.normalLow, t.normalHigh, t.bossLow,  t.bossHigh,
                           t.battleLow, t.battleHigh, t.mostTries};
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Design: %s, grown from %d to %d levels (enemy strength x%.2f a block of ten) "
                  "and tuned on %zu seeds in %.0f s; written to %s.",
                  a.file.c_str(), a.sim.firstLevel, a.to, r.growth, a.sim.seeds.size(), seconds,
                  designOut.c_str());
    report.notes.push_back(buf);
    std::string missing;
    // Joins the misses with a separator before each one but the first, so "a" and "b" read "a; b".
    for (const std::string& m : r.verdict.misses) missing += (missing.empty() ? "" : "; ") + m;
    report.notes.push_back(missing.empty() ? "The new levels meet the target."
                                           : "Still missing the target: " + missing);
    return WriteReport(report, (fs::path(a.outDir) / "report.html").string(), error);
}

}  // namespace

int ExtendCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    ExtendArgs a;
    std::string error;
    DesignDoc doc;
    // The file is loaded only when the arguments parse, and checked only when it loads.
    // CanExtend's result can be ignored because it fills the error whenever it returns false.
    if (ParseExtendArgs(argv, a, error) && LoadDesignDoc(a.file, doc, error))
        CanExtend(doc.design, a.to, error);
    if (!error.empty()) {
        err << "extend: " << error << '\n';
        return 2;
    }
    // Level indices start at 0: a design of 50 levels with --to 80 gives 50 to 79. The report
    // reads the first one later.
    a.sim.firstLevel = static_cast<int>(doc.design.liLvData.size());
    a.sim.lastLevel = a.to - 1;
    std::error_code ec;
    fs::create_directories(a.outDir, ec);
    // Holds doc by reference, which is valid because doc outlives the call to Extend.
    auto serve = [&doc](const game::ConfigLvDesign& d) { return RemoteConfigWith(doc, d); };
    auto begin = std::chrono::steady_clock::now();
    ExtendResult r = Extend(doc.design, a.to, a.target, a.sim, a.probes, serve,
                            [&out](const std::string& line) { out << line << '\n'
                                                                  << std::flush; });
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    for (const std::string& e : r.errors) err << "extend: " << e << '\n';
    if (!r.errors.empty()) return 1;

    // The output keeps the form of the input: a whole remote-configuration document if that was
    // loaded, otherwise the design alone.
    std::string text =
        doc.remoteConfig ? RemoteConfigWith(doc, r.design) + "\n" : DesignText(r.design);
    std::vector<std::string> findings = CheckErrors(text);
    for (const std::string& f : findings) err << "extend: the grown design: " << f << '\n';
    if (!findings.empty()) return 1;  // nothing written: the tools made a design the game refuses
    fs::path designOut =
        fs::path(a.outDir) / (doc.remoteConfig ? "remote-config.json" : "LvDesign.json");
    // The temporary stream is closed at the end of this statement, so the design is flushed before
    // the report is made.
    std::ofstream(designOut) << text;
    {
        std::ofstream csv(fs::path(a.outDir) / "extend.csv");
        WriteCsv(csv, r.rows);
    }
    if (!WriteExtendReport(a, r, seconds, designOut.string(), error)) {
        err << "extend: " << error << '\n';
        return 1;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "extended to %d levels in %.0f s on %d processes", a.to, seconds,
                  EffectiveJobs(a.sim.jobs));
    out << buf << '\n'
        << (r.verdict.misses.empty() ? "The new levels meet the target."
                                     : "Still missing the target.")
        << '\n'
        << "wrote " << designOut.string() << ", extend.csv and report.html in " << a.outDir << '\n';
    return r.verdict.misses.empty() ? 0 : 1;
}

}  // namespace tools
