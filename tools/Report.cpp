/*
 * Builds an HTML page from simulation rows. WriteReport turns the rows of each run into per-level
 * figures through StatsByLevel, shapes them into Chart values, and writes the head, notes and
 * summary into a string stream. FinishPage then renders the charts, closes the page and saves it.
 * The page is kept in memory until the end, so a chart that cannot be drawn leaves an existing
 * file as it was. PageStart and FinishPage belong together: the first opens the body that the
 * second closes.
 */
#include "tools/Report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/Plot.h"
#include "tools/SimStats.h"

namespace tools {

namespace {

// Takes a fraction, not a percentage: 0.876 gives "88 %".
std::string Percent(double rate) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", rate * 100);
    return buf;
}

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The label tells apart the same player's lines from different runs; a run without one shows the
// player alone.
std::string SeriesName(const RunSet& run, const std::string& player) {
    return run.label.empty() ? player : player + ", " + run.label;
}

using Pick = std::function<double(const LevelStats&)>;

// Makes one line per run and player, with `pick` choosing the figure to plot from each level's
// statistics. Charts that differ only in that figure share this code.
Chart PerLevel(const ReportInput& in, const std::string& title, const std::string& yLabel,
               const Pick& pick) {
    Chart c;
    c.title = title;
    c.xLabel = "level (index in liLvData)";
    c.yLabel = yLabel;
    // Boss marks come from the last run's design, so with two designs the marks fit the newer
    // line. The test for an empty list is needed because back() on an empty vector is undefined.
    // Bosses before the first level are left out.
    if (!in.runs.empty())
        for (size_t i = 0; i < in.runs.back().design.liLvData.size(); ++i)
            if (IsBoss(in.runs.back().design, static_cast<int>(i)) &&
                static_cast<int>(i) >= in.firstLevel)
                c.xMarks.push_back(static_cast<double>(i));
    for (const RunSet& run : in.runs)
        for (const std::string& player : in.players) {
            Series s;
            s.title = SeriesName(run, player);
            // With several runs the first is drawn in its own dashed style to set it apart from
            // the later ones. It is recognised by its address, so the loop variable has to stay a
            // reference; a copy would never match.
            if (in.runs.size() > 1 && &run == &in.runs.front()) s.style = "linespoints dt 3";
            for (const LevelStats& l : StatsByLevel(run.rows, player, run.design))
                s.points.emplace_back(l.level, pick(l));
            c.series.push_back(std::move(s));
        }
    return c;
}

// One player's economy, in the last run: what each level's result screens paid, what a unit
// cost when it started, and the balance after it. Each grows by orders of magnitude, so the
// axis is logarithmic (a zero is drawn at 1).
Chart Economy(const ReportInput& in, const std::string& player) {
    Chart c;
    c.title = "Economy per level, " + player + " (median over seeds)";
    c.xLabel = "level (index in liLvData)";
    c.yLabel = "coins";
    c.logY = true;
    // Needs at least one run. WriteReport checks that before it calls this.
    const RunSet& run = in.runs.back();
    for (size_t i = 0; i < run.design.liLvData.size(); ++i)
        if (IsBoss(run.design, static_cast<int>(i)) && static_cast<int>(i) >= in.firstLevel)
            c.xMarks.push_back(static_cast<double>(i));
    // The order here ties the titles to the figures added below; both places use the same indexes.
    std::vector<Series> lines(4);
    lines[0].title = "coins earned";
    lines[1].title = "dinosaur price";
    lines[2].title = "warrior price";
    lines[3].title = "coins after the level";
    // Raises everything below 1 to 1, not only zeros: 0.4 is drawn at 1 and 250 stays 250.
    auto add = [](Series& s, int level, double v) {
        s.points.emplace_back(level, std::max(v, 1.0));
    };
    for (const LevelStats& l : StatsByLevel(run.rows, player, run.design)) {
        add(lines[0], l.level, l.medianEarned);
        add(lines[1], l.level, l.medianDinoPrice);
        add(lines[2], l.level, l.medianCharPrice);
        add(lines[3], l.level, l.medianCoins);
    }
    c.series = std::move(lines);
    return c;
}

// One row for each pair of run and player, in the order of the input.
std::string SummaryTable(const ReportInput& in) {
    std::ostringstream t;
    t << "<table><tr><th>run</th><th>player</th><th>seeds</th><th>normal levels won first "
         "try</th><th>boss levels won first try</th><th>most tries</th><th>median battle "
         "(s)</th><th>levels every seed cleared</th></tr>\n";
    for (const RunSet& run : in.runs)
        for (const std::string& player : in.players) {
            PlayerSummary s = Summarise(run.rows, player, run.design, in.firstLevel);
            // A dash stands for a rate that has no levels behind it, so a range without bosses
            // does not read as 0 % of bosses won.
            t << "<tr><td>" << HtmlEscape(run.label.empty() ? "-" : run.label) << "</td><td>"
              << HtmlEscape(player) << "</td><td>" << s.seeds << "</td><td>"
              << (s.normalLevels ? Percent(s.normalWinRate) : "-") << "</td><td>"
              << (s.bossLevels ? Percent(s.bossWinRate) : "-") << "</td><td>" << s.maxTries
              << "</td><td>" << Fixed(s.medianBattle, 1) << "</td><td>" << s.clearedByAll
              << "</td></tr>\n";
        }
    t << "</table>\n";
    return t.str();
}

}  // namespace

// Works on one character at a time, so the ampersands it adds are not escaped again. Single quotes
// pass unchanged, so the result suits element text and attributes in double quotes. Text that is
// already escaped would be escaped a second time.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Leaves the body open for the caller to add to. The title is plain text and is escaped here, so
// callers must not escape it first.
std::string PageStart(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
           HtmlEscape(title) +
           "</title>\n<style>body{font-family:sans-serif;max-width:1000px;margin:1em auto;"
           "color:#222}table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid "
           "#bbb;padding:3px 8px;text-align:right}th{background:#eee}figure{margin:1.5em 0}"
           "svg{max-width:100%;height:auto}</style></head><body>\n<h1>" +
           HtmlEscape(title) + "</h1>\n";
}

// Notes, changes and names are escaped on their way into the page, so the input holds plain text
// throughout.
bool WriteReport(const ReportInput& in, const std::string& path, std::string& error) {
    const Target& t = in.target;
    Chart win = PerLevel(in, "First-try win rate per level", "won at the first try (%)",
                         [](const LevelStats& l) { return l.firstWinRate * 100; });
    // The margin of 5 on each side keeps points at exactly 0 or 100 off the chart's frame.
    win.yRange = {{-5, 105}};
    // Targets are fractions while this axis is in percent: a range of 0.6 to 0.8 becomes a band
    // from 60 to 80.
    if (t.normalHigh > 0)
        win.bands.push_back({t.normalLow * 100, t.normalHigh * 100, "target, normal levels"});
    if (t.bossHigh > 0)
        win.bands.push_back({t.bossLow * 100, t.bossHigh * 100, "target, boss levels"});
    Chart tries = PerLevel(in, "Tries per level (mean over seeds)", "battles to the first win",
                           [](const LevelStats& l) { return l.meanTries; });
    Chart most = PerLevel(in, "Tries per level (most of any seed)", "battles to the first win",
                          [](const LevelStats& l) { return static_cast<double>(l.maxTries); });
    // The allowed number of tries is a ceiling, so it is set against the worst seed and not the
    // mean, and the band starts at 0.
    if (t.maxTries > 0) most.bands.push_back({0, static_cast<double>(t.maxTries), "allowed"});
    Chart battle = PerLevel(in, "Battle length per level (median of first tries)", "game seconds",
                            [](const LevelStats& l) { return l.medianBattle; });
    if (t.battleHigh > 0)
        battle.bands.push_back({t.battleLow, t.battleHigh, "target, median battle"});
    // Zero has no place on a logarithmic axis and is drawn at 1. Unlike in Economy, a value
    // between 0 and 1 is kept.
    Chart coins =
        PerLevel(in, "Coins after each level (median over seeds)", "coins",
                 [](const LevelStats& l) { return l.medianCoins > 0 ? l.medianCoins : 1; });
    coins.logY = true;

    std::ostringstream page;
    page << PageStart(in.title);
    for (const std::string& n : in.notes) page << "<p>" << HtmlEscape(n) << "</p>\n";
    page << "<h2>Summary</h2>\n" << SummaryTable(in);
    if (!in.changes.empty()) {
        page << "<h2>Changes to the levels</h2>\n<ul>\n";
        for (const std::string& c : in.changes) page << "<li>" << HtmlEscape(c) << "</li>\n";
        page << "</ul>\n";
    }
    page << "<h2>Charts</h2>\n<p>Dashed red lines mark boss levels.</p>\n";
    // The charts are copied here, so ranges, bands and scales must be set before this line. The
    // list's order is the order on the page.
    std::vector<Chart> charts = {win, most, tries, battle, coins};
    if (!in.runs.empty())
        for (const std::string& player : in.players) charts.push_back(Economy(in, player));
    return FinishPage(page, charts, path, error);
}

bool FinishPage(std::ostringstream& page, const std::vector<Chart>& charts, const std::string& path,
                std::string& error) {
    // An empty string from RenderSvg means failure, with the reason in `error`. Returning here
    // comes before the file is opened, and opening it would empty it.
    for (const Chart& c : charts) {
        std::string svg = RenderSvg(c, error);
        if (svg.empty()) return false;
        page << "<figure>" << svg << "</figure>\n";
    }
    page << "</body></html>\n";
    std::ofstream out(path, std::ios::binary);
    out << page.str();
    // Closing comes before the test, because data still buffered may fail to reach the disk only
    // at this point.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tools
