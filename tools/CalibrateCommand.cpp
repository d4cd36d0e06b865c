/*
 * Runs the calibrate command from its arguments to a written population file. The arguments become
 * a CalibrateArgs, the observed rates come from a CSV, event files or ClickHouse, and the design
 * is loaded; then the player models are simulated on that design and their shares fitted to the
 * observed rates. The steps share one CalibrateArgs and one error string, and a filled error stops
 * the steps after it. ReadObserved has to run before FitJson, because it puts the name of an event
 * source into the field that FitJson writes out.
 */
#include "tools/CalibrateCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/json/OutsideJson.h"
#include "tools/Calibrate.h"
#include "tools/ReportCommand.h"
#include "tools/SimCommand.h"

namespace tools {

namespace {

struct CalibrateArgs {
    // observed holds the CSV's path, or stays empty for rates from events until ReadObserved puts
    // a label there. An empty design means the built-in one.
    std::string observed, design, outFile = "population.json";
    LiveSource events;  // real players' events, read as `report` reads them
    SimOptions sim;
};

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The positional files: event files (.jsonl, .jsonl.1), the observed CSV (.csv) and the design.
void SortFiles(const std::vector<std::string>& files, CalibrateArgs& a, std::string& error) {
    std::vector<std::string> rest;
    for (const std::string& f : files) {
        if (EndsWith(f, ".jsonl") || EndsWith(f, ".jsonl.1"))  // the events file and its older half
            a.events.files.push_back(f);
        else if (EndsWith(f, ".csv") && a.observed.empty())
            a.observed = f;
        else
            rest.push_back(f);
    }
    // Both event sources count as one kind here, so a CSV beside either is refused; event files
    // together with a URL get their own message further down. The design is taken only when no
    // check fails.
    bool fromEvents = !a.events.files.empty() || !a.events.clickhouse.url.empty();
    if (rest.size() > 1 || (fromEvents && !a.observed.empty()))
        error =
            "takes the observed rates once (OBSERVED.csv, event files or --clickhouse) and "
            "at most one design";
    else if (!fromEvents && a.observed.empty())
        error = "needs the observed rates: OBSERVED.csv, event files (.jsonl) or --clickhouse URL";
    else if (!a.events.files.empty() && !a.events.clickhouse.url.empty())
        error = "give either event files or --clickhouse URL";
    else if (!rest.empty())
        a.design = rest[0];
}

bool ParseCalibrateArgs(const std::vector<std::string>& argv, CalibrateArgs& a,
                        std::string& error) {
    ArgReader args(argv);
    a.sim.players = app::AllPlayerModels();
    // Set before the loop since the options write into the same a.sim; set later, these defaults
    // would overwrite them.
    a.sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    bool levelsSet = false;
    std::vector<std::string> files;
    while (!args.Done() && error.empty()) {
        std::string o = args.Next();
        if (TakeSimOption(o, args, a.sim, levelsSet, error)) {
            if (levelsSet && error.empty())
                error =
                    "--levels has no meaning here: the observed "
                    "levels are fitted";
        } else if (o == "--out") {
            args.Value(o, a.outFile, error);
        } else if (o == "--clickhouse") {
            args.Value(o, a.events.clickhouse.url, error);
        } else if (o == "--clickhouse-user") {
            args.Value(o, a.events.clickhouse.user, error);
        } else if (o.rfind("--", 0) == 0) {
            error = "unknown option '" + o + "'";
        } else {
            files.push_back(o);
        }
    }
    // Sorted only after the loop: --clickhouse may follow the file names, and the check for a
    // missing source has to know about it.
    if (error.empty()) SortFiles(files, a, error);
    if (error.empty() && !a.events.clickhouse.user.empty() && a.events.clickhouse.url.empty())
        error = "--clickhouse-user goes with --clickhouse";
    if (const char* key = std::getenv("MERGEBOARD_CLICKHOUSE_KEY")) a.events.clickhouse.key = key;
    return error.empty();
}

std::string Pct(double rate) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3.0f %%", rate * 100);
    return buf;
}

void PrintFit(const Fit& fit, std::ostream& out) {
    out << "level  observed  before  after  error\n";
    char buf[128];
    for (const LevelFit& l : fit.levels) {
        // The error is signed, in percentage points: 0.62 after the fit against 0.60 observed
        // prints +2.0. The strings from Pct live to the end of this statement, so their c_str()
        // pointers stay valid during the call.
        std::snprintf(buf, sizeof buf, "%5d  %8s  %6s  %5s  %+5.1f\n", l.level,
                      Pct(l.observed).c_str(), Pct(l.before).c_str(), Pct(l.after).c_str(),
                      (l.after - l.observed) * 100);
        out << buf;
    }
    out << "shares:";
    for (const PopulationShare& s : fit.population.shares)
        out << ' ' << app::PlayerModelName(s.player) << ' ' << Pct(s.share);
    std::snprintf(buf, sizeof buf,
                  "\nerror (root mean square, weighted by tries): before %.1f points, after %.1f; "
                  "correlation: before %.2f, after %.2f\n",
                  fit.rmseBefore * 100, fit.rmseAfter * 100, fit.correlationBefore,
                  fit.correlationAfter);
    out << buf;
}

std::string FitJson(const CalibrateArgs& a, const Fit& fit) {
    engine::json::Json j = {{"observed", a.observed},
                            {"design", a.design.empty() ? BuiltInDesignPath() : a.design},
                            {"seeds", a.sim.seeds.size()},
                            {"levels", fit.levels.size()},
                            {"rmseBefore", std::round(fit.rmseBefore * 1e4) / 1e4},
                            {"rmseAfter", std::round(fit.rmseAfter * 1e4) / 1e4},
                            {"correlationBefore", std::round(fit.correlationBefore * 1e4) / 1e4},
                            {"correlationAfter", std::round(fit.correlationAfter * 1e4) / 1e4}};
    return j.dump();
}

// The observed first-try rates: the report's own figures of the events, or a CSV of them.
bool ReadObserved(CalibrateArgs& a, std::vector<ObservedLevel>& observed, std::ostream& err,
                  std::string& error) {
    if (!a.observed.empty()) {
        std::string text, reason;
        if (!engine::ReadOutsideFile(a.observed, text, reason)) {
            error = "cannot read " + a.observed + ": " + reason;
            return false;
        }
        if (!ParseObserved(text, observed, error)) error = a.observed + ": " + error;
        return error.empty();
    }
    LiveStats stats;
    std::vector<std::string> messages;
    if (!ReadLiveStats(a.events, stats, messages, error)) return false;
    for (const std::string& m : messages) err << "calibrate: " << m << '\n';
    // A level without a first try has no rate to fit; when there are only such levels, the empty
    // list becomes an error below.
    for (const ObservedLevel& o : ObservedFirstTryRates(stats))
        if (o.firstTries > 0) observed.push_back(o);
    // From here on the field is a label for the population file, so the server's address does not
    // get into it.
    a.observed = a.events.clickhouse.url.empty() ? "event files" : "ClickHouse";
    if (observed.empty()) error = "no level with a first try in the events";
    return error.empty();
}

}  // namespace

int CalibrateCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    CalibrateArgs a;
    std::string error;
    std::vector<ObservedLevel> observed;
    DesignDoc doc;
    if (ParseCalibrateArgs(argv, a, error) && ReadObserved(a, observed, err, error))
        LoadDesignDoc(a.design, doc, error);
    if (!error.empty()) {
        err << "calibrate: " << error << '\n';
        return 2;
    }
    int last = 0;
    for (const ObservedLevel& o : observed) last = std::max(last, o.level);
    a.sim.firstLevel = 0;
    // Observed levels past the design's end are not simulated: with 40 as the highest observed
    // level and 30 levels in the design, the last one run is 29. The cast comes before the
    // subtraction so that an empty design gives -1 and not a wrapped unsigned number.
    a.sim.lastLevel = std::min(last, static_cast<int>(doc.design.liLvData.size()) - 1);
    a.sim.remoteConfig = RemoteConfigFor(doc);
    auto begin = std::chrono::steady_clock::now();
    SimResult r = RunSim(a.sim);
    for (const std::string& e : r.errors) err << "calibrate: " << e << '\n';
    if (!r.errors.empty()) return 1;
    // The curves need the players and the seed count the rows were made with, so both come from
    // a.sim.
    Fit fit = FitShares(observed, CurvesFrom(r.rows, a.sim.players, a.sim.seeds.size()), 0.01);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Checked before the output file is opened, so a fit without levels leaves an existing
    // population file as it was.
    if (fit.levels.empty()) {
        err << "calibrate: no observed level is one the simulated players reach\n";
        return 1;
    }
    PrintFit(fit, out);
    std::ofstream(a.outFile) << PopulationText(fit.population, FitJson(a, fit));
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d games on %d processes, %.1f s; wrote ", r.games, r.jobs,
                  seconds);
    out << buf << a.outFile << '\n';
    return 0;
}

}  // namespace tools
