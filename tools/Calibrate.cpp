/*
 * Finds the blend of simulated players whose first-try win rates come nearest to observed ones.
 * Observed levels are read from CSV, simulated rows become one curve per player model, and the fit
 * tries each mix on a grid, scoring it by the weighted squared error against the observed rates.
 * Shares are matched to curves by index throughout, so the two must keep the same order. Rates are
 * fractions from 0 to 1 once parsed.
 */
#include "tools/Calibrate.h"
#include "tools/Intervals.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "tools/Intervals.h"

namespace tools {

namespace {

// The weighted squared error of a mix over the observed levels it reaches.
double Error(const std::vector<ObservedLevel>& observed, const ModelCurves& curves,
             const std::vector<double>& shares) {
    double sum = 0, weight = 0;
    for (const ObservedLevel& o : observed) {
        double rate = 0;
        if (!MixRate(curves, shares, o.level, rate)) continue;
        sum += o.firstTries * (rate - o.rate) * (rate - o.rate);
        weight += o.firstTries;
    }
    // When no observed level can be compared, the huge value loses to any real error, which is at
    // most 1 for rates between 0 and 1.
    return weight > 0 ? sum / weight : 1e9;
}

// Calls `visit` with every share vector of `k` parts on the grid.
template <typename Visit>
void EachMix(size_t k, int steps, std::vector<int>& parts, int left, Visit& visit) {
    // The last part takes whatever is left, so each vector adds up to the full number of steps: k
    // = 3 with 2 steps gives six, from 0,0,2 to 2,0,0. k must be at least 1, or this end is never
    // reached.
    if (parts.size() + 1 == k) {
        parts.push_back(left);
        visit(parts);
        parts.pop_back();
        return;
    }
    for (int p = 0; p <= left; ++p) {
        // One vector is shared by the whole recursion, so a visitor must copy what it wants to
        // keep.
        parts.push_back(p);
        EachMix(k, steps, parts, left - p, visit);
        parts.pop_back();
    }
}

}  // namespace

bool ParseObserved(const std::string& text, std::vector<ObservedLevel>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::set<int> seen;
    while (std::getline(in, line)) {
        // Blank lines and the header count too, so an error names the line as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A first line that does not begin with a digit is taken as the header; a file without one
        // loses no data.
        if (line.empty() || (number == 1 && line.find_first_of("0123456789") != 0)) continue;
        ObservedLevel o;
        char extra = 0;
        int tries = 0;
        // The final %c catches anything after the count: "12,0.5,40x" converts four fields and is
        // refused, as is a line with fewer than three.
        if (std::sscanf(line.c_str(), "%d,%lf,%d%c", &o.level, &o.rate, &tries, &extra) != 3 ||
            o.level < 0 || !std::isfinite(o.rate) || o.rate < 0 || o.rate > 100 || tries < 0) {
            error = "line " + std::to_string(number) +
                    ": expected LEVEL,FIRST_TRY_RATE,TRIES (a level index, a rate 0 to 1 or a "
                    "percentage, a count)";
            return false;
        }
        // This comes before levels without tries are dropped, so a repeat is an error even if one
        // of the two lines has a count of 0.
        if (!seen.insert(o.level).second) {
            error =
                "line " + std::to_string(number) + ": level " + std::to_string(o.level) + " again";
            return false;
        }
        // 45 becomes 0.45, while exactly 1 stays and means every first try won.
        if (o.rate > 1) o.rate /= 100;
        o.firstTries = tries;
        // The wins are recovered from a rounded rate, so they are the nearest whole number: 0.333
        // of 10 tries gives 3.
        o.firstTryWins = std::llround(o.rate * tries);
        if (o.firstTries > 0) out.push_back(o);
    }
    if (out.empty()) error = "no level with a first try in it";
    return !out.empty();
}

std::string ObservedCsv(const std::vector<ObservedLevel>& levels) {
    std::string text = "level,first_try_rate,tries\n";
    char buf[64];
    for (const ObservedLevel& o : levels) {
        std::snprintf(buf, sizeof buf, "%d,%.4f,%lld\n", o.level, o.rate,
                      static_cast<long long>(o.firstTries));
        text += buf;
    }
    return text;
}

ModelCurves CurvesFrom(const std::vector<LevelRow>& rows,
                       const std::vector<app::PlayerModel>& models, int seeds) {
    ModelCurves out;
    for (app::PlayerModel m : models) {
        ModelCurve c;
        c.player = m;
        std::map<int, int> games, wins;
        for (const LevelRow& r : rows)
            if (r.player == app::PlayerModelName(m)) {
                // A level enters the map only by being counted here, so the division below has n
                // of at least 1.
                ++games[r.level];
                wins[r.level] += r.firstWon;
            }
        for (const auto& [level, n] : games) {
            c.rate[level] = static_cast<double>(wins[level]) / n;
            // With 10 seeds of which 4 got to a level, the reach there is 0.4.
            c.reach[level] = seeds > 0 ? static_cast<double>(n) / seeds : 0;
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool MixRate(const ModelCurves& curves, const std::vector<double>& shares, int level,
             double& rate) {
    // Two models at shares 0.5 and 0.5, with rates 0.8 and 0.4 and reaches 1 and 0.5, weigh 0.5
    // and 0.25; the mix's rate is 0.5 / 0.75, about 0.67, nearer to the model that gets there more
    // often.
    double sum = 0, weight = 0;
    for (size_t i = 0; i < curves.size() && i < shares.size(); ++i) {
        auto reach = curves[i].reach.find(level);
        if (reach == curves[i].reach.end()) continue;
        double w = shares[i] * reach->second;
        // at() throws on a missing level, so a curve needs a rate wherever it has a reach;
        // CurvesFrom fills both together.
        sum += w * curves[i].rate.at(level);
        weight += w;
    }
    // Also the case when the models that reach the level all have a share of 0; rate is then left
    // as it was.
    if (weight <= 0) return false;
    rate = sum / weight;
    return true;
}

Fit FitShares(const std::vector<ObservedLevel>& observed, const ModelCurves& curves, double step) {
    const size_t k = curves.size();
    // Rounding absorbs the inexact division, so 0.01 gives 100 steps, and a step too large for the
    // grid still gives 1.
    const int steps = std::max(1, static_cast<int>(std::lround(1 / step)));
    std::vector<double> best(k, 1.0 / k);
    // Equal shares are the starting point because they may lie off the grid, as thirds do among
    // whole percents. The search only ever lowers this error, so the fit ends no worse than equal
    // shares.
    double bestError = Error(observed, curves, best);
    std::vector<int> parts;
    auto visit = [&](const std::vector<int>& p) {
        std::vector<double> shares(k);
        for (size_t i = 0; i < k; ++i) shares[i] = static_cast<double>(p[i]) / steps;
        double e = Error(observed, curves, shares);
        // The small margin keeps rounding noise from replacing the current best with a mix that is
        // merely as good.
        if (e < bestError - 1e-12) bestError = e, best = shares;
    };
    if (k > 0) EachMix(k, steps, parts, steps, visit);

    Fit fit;
    const std::vector<double> equal(k, 1.0 / k);
    std::vector<double> obs, before, after;
    for (const ObservedLevel& o : observed) {
        LevelFit l{.level = o.level, .observed = o.rate};
        // A level is listed only if both mixes have a rate there, which keeps the three vectors
        // below the same length and in step for the correlation.
        if (!MixRate(curves, equal, o.level, l.before) || !MixRate(curves, best, o.level, l.after))
            continue;
        fit.levels.push_back(l);
        obs.push_back(l.observed);
        before.push_back(l.before);
        after.push_back(l.after);
    }
    for (size_t i = 0; i < k; ++i) fit.population.shares.push_back({curves[i].player, best[i]});
    // The root brings the error back to the scale of a rate: a mean square of 0.0025 is 0.05, or
    // five percentage points.
    fit.rmseBefore = std::sqrt(Error(observed, curves, equal));
    fit.rmseAfter = std::sqrt(bestError);
    fit.correlationBefore = Pearson(obs, before);
    fit.correlationAfter = Pearson(obs, after);
    return fit;
}

}  // namespace tools
