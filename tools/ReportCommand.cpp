/*
 * Turns recorded player events into a report folder. ReportCommand parses the options,
 * ReadLiveStats reads the events from ClickHouse or files into one set of statistics, and with a
 * design SimRows supplies simulator rows to compare them with. The statistics are read first
 * because they decide which levels the simulator plays when the options do not say. Notes about
 * the input and failures go to the error stream, the closing summary to the normal one.
 */
#include "tools/ReportCommand.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/ClickHouseEvents.h"
#include "tools/LiveReport.h"
#include "tools/SimCommand.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

struct ReportOptions {
    LiveSource source;
    std::string outDir = "live-report", design, simCsv;
    SimOptions sim;
    // True once a level range is settled, by an option or by SimRows from the data.
    bool levelsSet = false;
};

bool ParseOptions(const std::vector<std::string>& argv, ReportOptions& o, std::string& error) {
    ArgReader args(argv);
    // Defaults go in before the loop, so that options can replace them.
    o.sim.players = app::AllPlayerModels();
    o.sim.seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    bool simOption = false;
    while (!args.Done() && error.empty()) {
        std::string a = args.Next();
        if (a == "--clickhouse") {
            args.Value(a, o.source.clickhouse.url, error);
        } else if (a == "--clickhouse-user") {
            args.Value(a, o.source.clickhouse.user, error);
        } else if (a == "--out") {
            args.Value(a, o.outDir, error);
        } else if (a == "--design") {
            args.Value(a, o.design, error);
        } else if (a == "--sim-csv") {
            // The command's own options are matched before TakeSimOption is asked, so a name that
            // both know is taken here. An unknown option is reported only after both have passed
            // on it.
            args.Value(a, o.simCsv, error);
        } else if (TakeSimOption(a, args, o.sim, o.levelsSet, error)) {
            simOption = true;
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown option '" + a + "'";
        } else {
            o.source.files.push_back(a);
        }
    }
    if (!error.empty()) return false;
    // The two sides are equal when both sources are given or neither is, and both cases are
    // refused: exactly one source is needed.
    if (o.source.files.empty() == o.source.clickhouse.url.empty())
        error = "give either event files or --clickhouse URL";
    else if (!o.source.clickhouse.user.empty() && o.source.clickhouse.url.empty())
        error = "--clickhouse-user goes with --clickhouse";
    else if ((simOption || !o.simCsv.empty()) && o.design.empty())
        error = "--sim-csv and the simulator's options go with --design";
    // No option sets the key; it comes from the environment alone, and without the variable the
    // field keeps its default.
    if (const char* key = std::getenv("MERGEBOARD_CLICKHOUSE_KEY")) o.source.clickhouse.key = key;
    return error.empty();
}

// Rows are appended as they are read, so after a failure `rows` still holds those before the bad
// line.
bool ReadSimCsv(const std::string& path, std::vector<LevelRow>& rows, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    std::getline(in, line);  // the header
    for (size_t number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        std::optional<LevelRow> row = ParseCsvLine(line);
        if (!row) {
            error = path + ": line " + std::to_string(number) + " is not a row of sim.csv";
            return false;
        }
        rows.push_back(*row);
    }
    return true;
}

// The simulator's rows for the design: from a sim.csv, or a run over the levels players reached.
bool SimRows(ReportOptions& o, const LiveStats& stats, std::vector<LevelRow>& rows,
             std::ostream& err, std::string& error) {
    DesignDoc doc;
    // The design is loaded even when a CSV supplies the rows, so an unreadable design fails either
    // way.
    if (!LoadDesignDoc(o.design, doc, error)) return false;
    if (!o.simCsv.empty()) return ReadSimCsv(o.simCsv, rows, error);
    if (!o.levelsSet) {
        o.sim.firstLevel = 0;
        // The first group's level count sets the range: 12 levels give 0 to 11. With no groups or
        // no levels, only level 0 is played.
        size_t reached = stats.groups.empty() ? 0 : stats.groups.front().levels.size();
        o.sim.lastLevel = reached > 0 ? static_cast<int>(reached) - 1 : 0;
        o.levelsSet = true;
    }
    if (!FitLevels(doc, o.levelsSet, o.sim, error)) return false;
    o.sim.remoteConfig = RemoteConfigFor(doc);
    SimResult r = RunSim(o.sim);
    // A failed game does not stop the report; it is named on `err` and the comparison uses the
    // rows that came back.
    for (const std::string& e : r.errors) err << "report: sim: " << e << '\n';
    rows = std::move(r.rows);
    return true;
}

}  // namespace

bool ReadLiveStats(const LiveSource& source, LiveStats& out, std::vector<std::string>& messages,
                   std::string& error) {
    EventReader reader;
    // An address takes precedence over files if a caller sets both. ReportCommand cannot, as its
    // options refuse that.
    bool read = !source.clickhouse.url.empty()
                    ? ReadClickHouse(source.clickhouse, reader, messages, error)
                    : ReadEventFiles(source.files, reader, messages, error);
    // `out` is assigned only after a complete read; on failure it keeps what it held.
    if (read) out = ComputeLiveStats(reader.Finish());
    return read;
}

// Returns 2 for unusable options, 1 when reading, simulating or writing fails, and 0 when the
// report is written.
int ReportCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    ReportOptions o;
    std::string error;
    if (!ParseOptions(argv, o, error)) {
        err << "report: " << error << '\n';
        return 2;
    }
    std::vector<std::string> messages;
    LiveReportInput input;
    const ClickHouseSource& db = o.source.clickhouse;
    input.source = !db.url.empty() ? "ClickHouse at " + db.url
                                   : std::to_string(o.source.files.size()) +
                                         (o.source.files.size() == 1 ? " file" : " files");
    bool read = ReadLiveStats(o.source, input.stats, messages, error);
    // Printed before the result is tested, so notes gathered ahead of a failure are shown too.
    for (const std::string& m : messages) err << "report: " << m << '\n';
    if (!read) {
        err << "report: " << error << '\n';
        return 1;
    }
    if (!o.design.empty()) {
        std::vector<LevelRow> rows;
        if (!SimRows(o, input.stats, rows, err, error)) {
            err << "report: " << error << '\n';
            return 1;
        }
        // `input.sim` is set only here, so testing it further down tells whether a comparison was
        // made.
        input.sim = CompareWithSim(input.stats, SimFirstTryRates(rows));
        input.design = o.design;
    }
    std::error_code ec;
    // The result in `ec` is not looked at: trouble with the folder is left to the writers below
    // and their error.
    fs::create_directories(o.outDir, ec);
    std::string html = (fs::path(o.outDir) / "report.html").string();
    if (!WriteLiveCsvs(input, o.outDir, error) || !WriteLiveHtml(input, html, error)) {
        err << "report: " << error << '\n';
        return 1;
    }
    const LiveStats& s = input.stats;
    out << EventsOfInstalls(s) << " (" << s.duplicates << " repeated, "
        << CountOf(s.badRows, "bad row", "bad rows") << " skipped)\n";
    // With no battles at all the note is left out, since the missing coins would then say nothing
    // about the events.
    if (s.battles > 0 && s.battlesWithEconomy == 0)
        out << "economy per level: left out, the battles' events carry no coins (an older "
               "game's)\n";
    if (input.sim)
        out << "first-try win rate against the simulator: r = " << CsvNumber(input.sim->correlation)
            << " over " << input.sim->rows.size() << " levels\n";
    out << "wrote " << html << ", metrics.csv, levels.csv, economy.csv"
        << (input.sim ? " and sim_compare.csv" : "") << " in " << o.outDir << '\n';
    return 0;
}

}  // namespace tools
