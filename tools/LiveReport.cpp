// The live report's page: the summary of every install, a table per experiment with each
// variant's figures, 95 % intervals and the test against the baseline, and the charts.
#include "tools/LiveReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/text/DateTime.h"
#include "tools/Plot.h"
#include "tools/Report.h"

namespace tools {

namespace {

// snprintf cuts a text longer than 63 characters instead of running past the buffer.
std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Day 0 is 1 January 1970 and day 31 is 1 February. The cut to ten characters relies on ToString
// beginning with the date.
std::string DayText(int64_t daysSince1970) {
    return engine::DateTime(1970, 1, 1)
        .AddDays(static_cast<double>(daysSince1970))
        .ToString()
        .substr(0, 10);
}

// The estimate holds shares of 1, scaled here: 0.25 with bounds 0.2 and 0.3 reads "25.0 % [20.0,
// 30.0]". With nothing measured (n of 0) a dash stands in for figures that would mean nothing.
std::string PercentWithInterval(const Estimate& e) {
    if (e.n == 0) return "-";
    return Fixed(e.value * 100, 1) + " % [" + Fixed(e.low * 100, 1) + ", " +
           Fixed(e.high * 100, 1) + "]";
}

std::string MeanWithInterval(const Estimate& e, int digits) {
    if (e.n == 0) return "-";
    return Fixed(e.value, digits) + " [" + Fixed(e.low, digits) + ", " + Fixed(e.high, digits) +
           "]";
}

// Returns ready HTML, so the result must not go through HtmlEscape, which would show the tags as
// text. Bold is decided on the unrounded p: 0.0496 prints as 0.050 and is still bold.
std::string PValue(double p) {
    std::string text = p < 0.001 ? "&lt; 0.001" : Fixed(p, 3);
    return p < 0.05 ? "<b>" + text + "</b>" : text;
}

// One line of a group table. `show` makes a group's cell; `test` takes the variant first and the
// baseline second and returns p. A null `test` leaves the p cell empty.
struct Row {
    std::string name;
    std::function<std::string(const GroupFigures&)> show;
    std::function<double(const GroupFigures&, const GroupFigures&)> test;
};

// Defines the figures once for all tables. The lambdas outlive this call, so they capture the
// loop's index or MeanRow by value; a reference would dangle by the time GroupTable calls them.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back(
        {"installs", [](const GroupFigures& g) { return std::to_string(g.installs); }, nullptr});
    // The position in this list is also the index into Retention, retained and eligible, so the
    // order of the names must match theirs.
    const char* names[] = {"D1 retention", "D3 retention", "D7 retention"};
    for (int i = 0; i < 3; ++i)
        rows.push_back(
            {names[i], [i](const GroupFigures& g) { return PercentWithInterval(g.Retention(i)); },
             [i](const GroupFigures& g, const GroupFigures& b) {
                 return TwoProportionP(g.retained[i], g.eligible[i], b.retained[i], b.eligible[i]);
             }});
    // The pointer to member names which Sample a row reads, so one pair of lambdas serves them all
    // and the mean and its test use the same data. Another mean needs only an entry here.
    struct MeanRow {
        const char* name;
        Sample GroupFigures::*sample;
        int digits;
    } means[] = {{"sessions per install", &GroupFigures::sessionsPerInstall, 2},
                 {"session length (s)", &GroupFigures::sessionSeconds, 1},
                 {"ads shown per install", &GroupFigures::adsPerInstall, 2},
                 {"ads shown per install and day", &GroupFigures::adsPerInstallDay, 2}};
    for (const MeanRow& m : means)
        rows.push_back(
            {m.name,
             [m](const GroupFigures& g) { return MeanWithInterval(Mean(g.*m.sample), m.digits); },
             [m](const GroupFigures& g, const GroupFigures& b) {
                 return WelchP(g.*m.sample, b.*m.sample);
             }});
    // The interval and the test read the same two counts, so both describe the same battles.
    rows.push_back({"first-try win rate (all levels)",
                    [](const GroupFigures& g) {
                        return PercentWithInterval(Share(g.firstTryWins, g.firstTries));
                    },
                    [](const GroupFigures& g, const GroupFigures& b) {
                        return TwoProportionP(g.firstTryWins, g.firstTries, b.firstTryWins,
                                              b.firstTries);
                    }});
    return rows;
}

// One table: a column per group, and for an experiment the p-value of each variant against
// the baseline beside it.
std::string GroupTable(const LiveStats& stats, const std::string& experiment) {
    // Without a baseline the table still lists its groups, but has no p columns and no column
    // marked as baseline.
    const GroupFigures* base = Baseline(stats, experiment);
    std::vector<const GroupFigures*> groups;
    if (base) groups.push_back(base);  // the baseline first, each other variant beside its p
    // The baseline is told apart by address, so Baseline has to return a pointer into
    // stats.groups; a pointer to a copy would list that group twice.
    for (const GroupFigures& g : stats.groups)
        if (g.experiment == experiment && &g != base) groups.push_back(&g);
    std::ostringstream t;
    t << "<table><tr><th></th>";
    for (const GroupFigures* g : groups) {
        t << "<th>" << HtmlEscape(experiment.empty() ? "every install" : g->variant)
          << (g == base ? " (baseline)" : "") << "</th>";
        // The same condition decides the p cells in the rows below, and the two must stay alike or
        // the columns shift. A baseline and two variants make six columns: the row's name, the
        // baseline, then each variant followed by its p.
        if (base && g != base) t << "<th>p</th>";
    }
    t << "</tr>\n";
    for (const Row& row : Rows()) {
        t << "<tr><th>" << HtmlEscape(row.name) << "</th>";
        for (const GroupFigures* g : groups) {
            // Written unescaped, unlike the names: the cells come from the formatting helpers
            // above, not from event data.
            t << "<td>" << row.show(*g) << "</td>";
            if (base && g != base)
                t << "<td>" << (row.test ? PValue(row.test(*g, *base)) : "") << "</td>";
        }
        t << "</tr>\n";
    }
    t << "</table>\n";
    return t.str();
}

std::string GroupName(const GroupFigures& g) {
    return g.experiment.empty() ? "every install" : g.experiment + ": " + g.variant;
}

// One series per group, with `pick` giving the height and `has` saying whether a level has data.
// Both are plain function pointers, so only lambdas that capture nothing fit.
Chart PerLevel(const LiveStats& stats, const std::string& title, const std::string& yLabel,
               double (*pick)(const LevelFigures&), bool (*has)(const LevelFigures&)) {
    Chart c;
    c.title = title;
    c.xLabel = "level (index in liLvData)";
    c.yLabel = yLabel;
    for (const GroupFigures& g : stats.groups) {
        Series s;
        s.title = GroupName(g);
        // `has` is asked before `pick`, so a level without data gets no point, not a misleading 0.
        for (const LevelFigures& l : g.levels)
            if (has(l)) s.points.emplace_back(l.level, pick(l));
        c.series.push_back(std::move(s));
    }
    return c;
}

// One economy chart: what each level's result screens paid, the prices when it started and the
// balance after it, on a log axis (a zero drawn at 1) as in sim's report.
Chart EconomyChart(const std::string& title, const std::vector<std::pair<int, EconomyMedians>>& m) {
    Chart c;
    c.title = title;
    c.xLabel = "level (index in liLvData)";
    c.yLabel = "coins";
    // A logarithm has no place for 0, hence the std::max on each point: a median of 0 or 0.4 is
    // drawn at 1, while 250 stays 250.
    c.logY = true;
    // The positions are fixed: 0 and 3 depend on wholeN, 1 and 2 on priceN. A level whose first
    // try was seen but whose later battles are incomplete can thus have prices and no earnings.
    std::vector<Series> lines(4);
    lines[0].title = "coins earned";
    lines[1].title = "dinosaur price";
    lines[2].title = "warrior price";
    lines[3].title = "coins after the level";
    for (const auto& [level, e] : m) {
        if (e.wholeN > 0) {
            lines[0].points.emplace_back(level, std::max(e.earned, 1.0));
            lines[3].points.emplace_back(level, std::max(e.coinsAfter, 1.0));
        }
        if (e.priceN > 0) {
            lines[1].points.emplace_back(level, std::max(e.dinoPrice, 1.0));
            lines[2].points.emplace_back(level, std::max(e.charPrice, 1.0));
        }
    }
    // Lines without points are dropped, so a chart with no data at all ends up with no series,
    // which EconomyCharts uses to leave it out.
    for (Series& s : lines)
        if (!s.points.empty()) c.series.push_back(std::move(s));
    return c;
}

// Every install's economy, and the simulator's beside it on the same axis.
std::vector<Chart> EconomyCharts(const LiveReportInput& in) {
    std::vector<std::pair<int, EconomyMedians>> observed, simulated;
    // The first group is taken to be the one of every install, as in EventsOfInstalls; putting
    // another group first would change both.
    if (!in.stats.groups.empty())
        for (const LevelFigures& l : in.stats.groups.front().levels)
            observed.emplace_back(l.level, Medians(l.economy));
    if (in.sim)
        for (const SimLevel& l : in.sim->levels)
            simulated.emplace_back(l.level, Medians(l.economy));
    std::vector<Chart> charts;
    Chart o = EconomyChart("Economy per level, observed (median over installs)", observed);
    if (!o.series.empty()) charts.push_back(std::move(o));
    Chart s = EconomyChart("Economy per level, simulated (median over games)", simulated);
    if (!s.series.empty()) charts.push_back(std::move(s));
    // 0 marks `low` as not yet set, which works because EconomyChart never draws a point below 1.
    double low = 0, high = 0;
    for (const Chart& c : charts)
        for (const Series& line : c.series)
            for (auto [x, y] : line.points) {
                low = low == 0 ? y : std::min(low, y);
                high = std::max(high, y);
            }
    // Both charts get one range so their heights can be compared by eye. Points from 1 to 5000
    // give 0.5 to 10000; halving and doubling add equal room at both ends of a log axis and keep
    // the lower bound above 0.
    for (Chart& c : charts) c.yRange = {{low / 2, high * 2}};
    return charts;
}

// The order of the pushes is the order of the charts on the page. Those with simulated data appear
// only when in.sim is set.
std::vector<Chart> Charts(const LiveReportInput& in) {
    std::vector<Chart> charts;
    charts.push_back(PerLevel(
        in.stats, "Level funnel: installs that reached each level", "installs (%)",
        [](const LevelFigures& l) { return l.reachedShare.value * 100; },
        [](const LevelFigures&) { return true; }));
    // Five points beyond 0 and 100 keep lines at either extreme clear of the frame.
    charts.back().yRange = {{-5, 105}};
    charts.push_back(PerLevel(
        in.stats, "First-try win rate per level", "won at the first try (%)",
        [](const LevelFigures& l) { return l.firstTryRate.value * 100; },
        [](const LevelFigures& l) { return l.firstTries > 0; }));
    charts.back().yRange = {{-5, 105}};
    charts.push_back(PerLevel(
        in.stats, "Tries per level (mean over installs that won it)", "battles to the first win",
        [](const LevelFigures& l) { return l.meanTries.value; },
        [](const LevelFigures& l) { return l.tries.n > 0; }));
    if (in.sim) {
        Chart c;
        c.title = "First-try win rate: observed and simulated";
        c.xLabel = "level (index in liLvData)";
        c.yLabel = "won at the first try (%)";
        c.yRange = {{-5, 105}};
        Series observed{"observed (every install)", {}},
            simulated{"simulator", {}, "linespoints dt 3"};
        // Both points come from the same row, so the two lines always cover the same levels.
        for (const SimComparison::Row& r : in.sim->rows) {
            observed.points.emplace_back(r.level, r.observedRate * 100);
            simulated.points.emplace_back(r.level, r.simRate * 100);
        }
        c.series = {observed, simulated};
        charts.push_back(std::move(c));
    }
    for (Chart& c : EconomyCharts(in)) charts.push_back(std::move(c));
    return charts;
}

}  // namespace

// Only 1 takes the singular: 0 gives "0 events".
std::string CountOf(int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// With no groups there is no front() to read, so the count falls back to 0 installs.
std::string EventsOfInstalls(const LiveStats& s) {
    return CountOf(s.events, "event", "events") + " of " +
           CountOf(s.groups.empty() ? 0 : s.groups.front().installs, "install", "installs");
}

// Goes from no battles, to battles without figures, to the full note. The first test has to
// precede the second, since with no battles battlesWithEconomy would normally be 0 as well and the
// text about an older game would mislead.
std::string EconomyNote(const LiveStats& s) {
    if (s.battles == 0) return "No battles in the events: no economy to show.";
    if (s.battlesWithEconomy == 0)
        return "The battles' events carry no coins or prices (a game older than those figures "
               "sent them): the economy per level is left out.";
    std::string note =
        "Economy per level: the coins a level's result screens paid (all its tries, video "
        "bonus included), the buy buttons' prices when it started and the balance after it; "
        "medians over the installs whose tries of the level, and the battle after, are all in "
        "the data.";
    // Added only when coverage is partial, for example "80 of 100 battles carry the coins".
    if (s.battlesWithEconomy < s.battles)
        note += " " + std::to_string(s.battlesWithEconomy) + " of " + std::to_string(s.battles) +
                " battles carry the coins (the others come from an older game); the economy is "
                "theirs alone.";
    return note;
}

// Builds the page in memory from top to bottom and passes it with the charts to FinishPage, whose
// result and `error` are the caller's answer. Texts from outside, such as the source, notes,
// design and experiment names, go through HtmlEscape; the tables arrive as finished HTML.
bool WriteLiveHtml(const LiveReportInput& in, const std::string& path, std::string& error) {
    const LiveStats& s = in.stats;
    std::ostringstream page;
    page << PageStart("Live players");
    page << "<p>" << HtmlEscape(in.source) << ": " << EventsOfInstalls(s);
    // Without events there is no first or last day to name, so the dates are left out.
    if (s.events > 0)
        page << ", " << DayText(s.firstDay) << " to " << DayText(s.lastDay) << " (UTC)";
    page << "; " << CountOf(s.duplicates, "repeated event", "repeated events") << " counted once, "
         << CountOf(s.badRows, "bad row", "bad rows") << " skipped.</p>\n";
    for (const std::string& n : in.notes) page << "<p>" << HtmlEscape(n) << "</p>\n";
    page << "<p>Retention Dn: installs seen on the n-th UTC day after the day of their first "
            "event, of those whose n-th day the data reaches. Intervals are 95 % (Wilson for "
            "shares, Student's t for means); p compares a variant with its experiment's "
            "baseline (two proportions, or Welch's t for means), bold below 0.05.</p>\n";
    page << "<h2>Every install</h2>\n" << GroupTable(s, "");
    // An experiment has one group per variant; the set reduces them to one section each, in name
    // order. The empty name is skipped because its table is already written above.
    std::set<std::string> experiments;
    for (const GroupFigures& g : s.groups)
        if (!g.experiment.empty()) experiments.insert(g.experiment);
    for (const std::string& e : experiments)
        page << "<h2>Experiment " << HtmlEscape(e) << "</h2>\n" << GroupTable(s, e);
    // The design is named only here, so a report without a simulation never mentions it.
    if (in.sim)
        page << "<h2>Beside the simulator</h2>\n<p>Design: " << HtmlEscape(in.design) << ". "
             << in.sim->rows.size() << " levels with an observed first try; correlation of "
             << "the observed and simulated first-try win rates r = "
             << Fixed(in.sim->correlation, 3) << ".</p>\n";
    page << "<h2>Charts</h2>\n<p>" << HtmlEscape(EconomyNote(s)) << "</p>\n";
    return FinishPage(page, Charts(in), path, error);
}

}  // namespace tools
