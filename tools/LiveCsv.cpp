// The live report's CSVs and the comparison with the simulator.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/LiveReport.h"
#include "tools/SimStats.h"

namespace tools {

namespace {

// Text without a comma, quote or line feed passes unchanged. Otherwise it is wrapped and its inner
// quotes doubled: a"b becomes "a""b".
std::string Quote(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Leaves the cell blank for a group outside an experiment, for one without a baseline and for the
// baseline itself. The 1 that callers pass when there is no baseline is therefore never printed.
std::string P(const GroupFigures& g, const GroupFigures* base, double p) {
    return g.experiment.empty() || !base || base == &g ? "" : CsvNumber(p);
}

// Writes the columns in the order of the header in Metrics. p arrives as text because it may have
// to be blank.
void MetricRow(std::ostream& out, const GroupFigures& g, const std::string& metric,
               const Estimate& e, const std::string& p) {
    out << Quote(g.experiment) << ',' << Quote(g.variant) << ',' << metric << ',' << e.n << ','
        << CsvNumber(e.value) << ',' << CsvNumber(e.low) << ',' << CsvNumber(e.high) << ',' << p
        << '\n';
}

void Metrics(std::ostream& out, const LiveReportInput& in) {
    out << "experiment,variant,metric,n,value,low,high,p_value\n";
    const char* retention[] = {"d1_retention", "d3_retention", "d7_retention"};
    for (const GroupFigures& g : in.stats.groups) {
        // May be null, so each comparison below tests it before reading the baseline's figures.
        const GroupFigures* b = Baseline(in.stats, g.experiment);
        double installs = static_cast<double>(g.installs);
        // A count has no interval here, so value, low and high are all the same number.
        MetricRow(out, g, "installs", {installs, installs, installs, g.installs}, "");
        for (int i = 0; i < 3; ++i)
            MetricRow(
                out, g, retention[i], g.Retention(i),
                P(g, b,
                  b ? TwoProportionP(g.retained[i], g.eligible[i], b->retained[i], b->eligible[i])
                    : 1));
        // Pointers to members let one loop read the same sample from the group and from its
        // baseline, so the two sides of a test cannot get out of step.
        struct {
            const char* name;
            Sample GroupFigures::*sample;
        } means[] = {{"sessions_per_install", &GroupFigures::sessionsPerInstall},
                     {"session_seconds", &GroupFigures::sessionSeconds},
                     {"ads_per_install", &GroupFigures::adsPerInstall},
                     {"ads_per_install_day", &GroupFigures::adsPerInstallDay}};
        for (const auto& m : means)
            MetricRow(out, g, m.name, Mean(g.*m.sample),
                      P(g, b, b ? WelchP(g.*m.sample, b->*m.sample) : 1));
        MetricRow(out, g, "first_try_win_rate", Share(g.firstTryWins, g.firstTries),
                  P(g, b,
                    b ? TwoProportionP(g.firstTryWins, g.firstTries, b->firstTryWins, b->firstTries)
                      : 1));
    }
    // The row belongs to no group, so its first two cells are blank. Its n is the number of levels
    // compared, r fills value, low and high, and the closing comma keeps the p_value column.
    if (in.sim) {
        double r = in.sim->correlation;
        out << ",,sim_correlation," << in.sim->rows.size() << ',' << CsvNumber(r) << ','
            << CsvNumber(r) << ',' << CsvNumber(r) << ",\n";
    }
}

void Levels(std::ostream& out, const LiveStats& stats) {
    out << "experiment,variant,level,reached,reached_share,reached_low,reached_high,first_tries,"
           "first_try_wins,first_try_rate,first_try_low,first_try_high,first_try_p,winners,"
           "mean_tries,tries_low,tries_high,tries_p\n";
    for (const GroupFigures& g : stats.groups) {
        const GroupFigures* b = Baseline(stats, g.experiment);
        for (const LevelFigures& l : g.levels) {
            // The baseline's level is taken by position, not searched for. This needs levels to be
            // indexed by level number and the baseline's list to reach as far as this group's.
            const LevelFigures* bl = b ? &b->levels[l.level] : nullptr;
            // The cells must follow the header above. The winners column is the size of the tries
            // sample, the same sample that the mean and its test use.
            out << Quote(g.experiment) << ',' << Quote(g.variant) << ',' << l.level << ','
                << l.reached << ',' << CsvNumber(l.reachedShare.value) << ','
                << CsvNumber(l.reachedShare.low) << ',' << CsvNumber(l.reachedShare.high) << ','
                << l.firstTries << ',' << l.firstTryWins << ',' << CsvNumber(l.firstTryRate.value)
                << ',' << CsvNumber(l.firstTryRate.low) << ',' << CsvNumber(l.firstTryRate.high)
                << ','
                << P(g, b,
                     bl ? TwoProportionP(l.firstTryWins, l.firstTries, bl->firstTryWins,
                                         bl->firstTries)
                        : 1)
                << ',' << l.tries.n << ',' << CsvNumber(l.meanTries.value) << ','
                << CsvNumber(l.meanTries.low) << ',' << CsvNumber(l.meanTries.high) << ','
                << P(g, b, bl ? WelchP(l.tries, bl->tries) : 1) << '\n';
        }
    }
}

// Observed medians per group and level; beside every install's, the simulator's.
void Economy(std::ostream& out, const LiveReportInput& in) {
    out << "experiment,variant,level,price_installs,dino_price,char_price,whole_installs,"
           "coins_earned,coins_after,sim_games,sim_coins_earned,sim_dino_price,sim_char_price,"
           "sim_coins_after\n";
    // Medians are worked out once per level here, since several groups may list the same level
    // below.
    std::map<int, EconomyMedians> sim;
    if (in.sim)
        for (const SimLevel& l : in.sim->levels) sim[l.level] = Medians(l.economy);
    for (const GroupFigures& g : in.stats.groups)
        for (const LevelFigures& l : g.levels) {
            EconomyMedians m = Medians(l.economy);
            out << Quote(g.experiment) << ',' << Quote(g.variant) << ',' << l.level << ','
                << m.priceN << ',' << CsvNumber(m.dinoPrice) << ',' << CsvNumber(m.charPrice) << ','
                << m.wholeN << ',' << CsvNumber(m.earned) << ',' << CsvNumber(m.coinsAfter);
            auto s = sim.find(l.level);
            // Simulated figures appear only beside the group without an experiment, and only where
            // simulated prices exist. Other rows get five blank cells to keep the column count.
            // The simulator's earned coins come before its prices, unlike the observed columns.
            if (g.experiment.empty() && s != sim.end() && s->second.priceN > 0)
                out << ',' << s->second.wholeN << ',' << CsvNumber(s->second.earned) << ','
                    << CsvNumber(s->second.dinoPrice) << ',' << CsvNumber(s->second.charPrice)
                    << ',' << CsvNumber(s->second.coinsAfter) << '\n';
            else
                out << ",,,,,\n";
        }
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test matters: buffered text may fail to reach the disk only at this
    // point. A failed open is caught by the same test.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Gives the shortest text that reads back as the same double, with a point whatever the locale:
// 0.1 stays 0.1. Infinity and NaN become an empty cell.
std::string CsvNumber(double v) {
    if (!std::isfinite(v)) return "";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return ec == std::errc() ? std::string(buf, p) : "";
}

// Prices and whole-level figures keep separate counts, because an install can supply one without
// the other.
EconomyMedians Medians(const LevelEconomy& e) {
    return {.priceN = static_cast<int64_t>(e.dinoPrice.size()),
            .wholeN = static_cast<int64_t>(e.earned.size()),
            .dinoPrice = Median(e.dinoPrice),
            .charPrice = Median(e.charPrice),
            .earned = Median(e.earned),
            .coinsAfter = Median(e.coinsAfter)};
}

std::vector<SimLevel> SimFirstTryRates(const std::vector<LevelRow>& rows) {
    std::map<int, SimLevel> byLevel;
    for (const LevelRow& r : rows) {
        // The first row of a level creates its entry with zero counts; every further row adds one
        // game.
        SimLevel& l = byLevel[r.level];
        l.level = r.level;
        ++l.games;
        l.firstWins += r.firstWon;
        // A row of an older sim.csv reads its economy as 0; a level's price never is.
        if (r.dinoPrice > 0)
            l.economy.Add({.prices = true,
                           .dinoPrice = r.dinoPrice,
                           .charPrice = r.charPrice,
                           .whole = true,
                           .earned = r.coinsEarned,
                           .coinsAfter = r.coinsAfter});
    }
    // The map hands the levels over in ascending order, whatever the order of the rows.
    std::vector<SimLevel> out;
    for (const auto& [level, l] : byLevel) out.push_back(l);
    return out;
}

SimComparison CompareWithSim(const LiveStats& stats, const std::vector<SimLevel>& sim) {
    SimComparison c;
    // Points into sim, which must stay unchanged during the call.
    std::map<int, const SimLevel*> simByLevel;
    for (const SimLevel& l : sim) simByLevel[l.level] = &l;
    std::vector<double> observed, simulated;
    for (const ObservedLevel& o : ObservedFirstTryRates(stats)) {
        auto it = simByLevel.find(o.level);
        // Only levels known to both sides are compared; the test for 0 games protects the division
        // below.
        if (it == simByLevel.end() || it->second->games == 0) continue;
        // 6 first wins in 8 games give 0.75. Both rates are pushed together, so equal positions in
        // the two lists mean the same level.
        double simRate = static_cast<double>(it->second->firstWins) / it->second->games;
        c.rows.push_back({o.level, o.firstTries, o.rate, it->second->games, simRate});
        observed.push_back(o.rate);
        simulated.push_back(simRate);
    }
    // With fewer than three shared levels Pearson returns 0, which then does not mean that a lack
    // of relation was measured.
    c.correlation = Pearson(observed, simulated);
    // Keeps every simulated level, matched or not, because Economy looks its medians up here.
    c.levels = sim;
    return c;
}

bool WriteLiveCsvs(const LiveReportInput& in, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::ostringstream metrics, levels, economy;
    Metrics(metrics, in);
    Levels(levels, in.stats);
    Economy(economy, in);
    // The texts are complete before the first file is opened. Writing stops at the first failure,
    // and files already written stay in place.
    if (!WriteFile(fs::path(dir) / "metrics.csv", metrics.str(), error) ||
        !WriteFile(fs::path(dir) / "levels.csv", levels.str(), error) ||
        !WriteFile(fs::path(dir) / "economy.csv", economy.str(), error))
        return false;
    // Without a simulation the comparison file is not written, and one already in the folder is
    // left alone.
    if (!in.sim) return true;
    std::ostringstream compare;
    compare << "level,observed_first_tries,observed_first_try_rate,sim_games,sim_first_try_rate\n";
    for (const SimComparison::Row& r : in.sim->rows)
        compare << r.level << ',' << r.observedTries << ',' << CsvNumber(r.observedRate) << ','
                << r.simGames << ',' << CsvNumber(r.simRate) << '\n';
    return WriteFile(fs::path(dir) / "sim_compare.csv", compare.str(), error);
}

}  // namespace tools
