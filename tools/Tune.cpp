#include "tools/Tune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace tools {

namespace {

constexpr int kSlots = 15;
constexpr int kRowLength = 5;
constexpr int kMaxUnitLevel = 10;
constexpr int kFixedLevels = 2;  // the tutorial's levels keep their battles

std::string Pct(double rate) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", rate * 100);
    return buf;
}

std::string Unit(const game::BObjData& u) {
    return u.type + " lv " + std::to_string(u.lv) + " at slot " + std::to_string(u.posIndex);
}

bool IsDino(const game::BObjData& u) {
    return u.type == "DINOSAUR";
}

// A unit more: of the formation's larger family, at that family's lowest level, in the first
// free slot of a row the family already holds.
bool AddUnit(game::LvData& level, std::string& what, int atLevel = 0) {
    auto& units = level.liEOData;
    if (units.empty() || static_cast<int>(units.size()) >= kSlots) return false;
    int dinos = static_cast<int>(std::count_if(units.begin(), units.end(), IsDino));
    bool dino = 2 * dinos > static_cast<int>(units.size()) ||
                (2 * dinos == static_cast<int>(units.size()) && IsDino(units.front()));
    std::set<int> taken, rows;
    int lowest = kMaxUnitLevel;
    std::string type;
    for (const game::BObjData& u : units) {
        taken.insert(u.posIndex);
        if (IsDino(u) != dino) continue;
        rows.insert(u.posIndex / kRowLength);
        lowest = std::min(lowest, u.lv);
        type = u.type;
    }
    for (int row : rows)
        for (int slot = row * kRowLength; slot < (row + 1) * kRowLength; ++slot) {
            if (taken.count(slot)) continue;
            units.push_back(
                game::BObjData{type, atLevel > 0 ? atLevel : std::max(1, lowest), slot});
            what = "adds " + Unit(units.back());
            return true;
        }
    return false;
}

// A rough enemy strength for ordering formations: the sum of hit points times the sum of
// damage, with each unit level about 1.8 times the hit points and 1.75 times the damage of
// the one below, and a dinosaur about half as strong again as a warrior.
double RoughStrength(const game::LvData& level) {
    double hp = 0, atk = 0;
    for (const game::BObjData& u : level.liEOData) {
        hp += (IsDino(u) ? 1.5 : 1) * std::pow(1.8, u.lv - 1);
        atk += (IsDino(u) ? 1.45 : 1) * std::pow(1.75, u.lv - 1);
    }
    return hp * atk;
}

}  // namespace

bool StepHarder(game::LvData& level, bool moreUnits, std::string& what) {
    if (moreUnits && AddUnit(level, what)) return true;
    auto& units = level.liEOData;
    auto low = std::min_element(units.begin(), units.end(),
                                [](const auto& a, const auto& b) { return a.lv < b.lv; });
    if (low != units.end() && low->lv < kMaxUnitLevel) {
        what = "raises " + Unit(*low) + " to lv " + std::to_string(low->lv + 1);
        ++low->lv;
        return true;
    }
    return AddUnit(level, what);
}

bool StepEasier(game::LvData& level, bool fewerUnits, std::string& what) {
    auto& units = level.liEOData;
    if (units.empty()) return false;
    // The last of the weakest goes, or the last of the strongest comes down a level.
    auto weakest = units.begin(), strongest = units.begin();
    for (auto it = units.begin(); it != units.end(); ++it) {
        if (it->lv <= weakest->lv) weakest = it;
        if (it->lv >= strongest->lv) strongest = it;
    }
    if (units.size() > 1 && (fewerUnits || strongest->lv <= 1)) {
        what = "removes " + Unit(*weakest);
        units.erase(weakest);
        return true;
    }
    if (strongest->lv <= 1) return false;
    what = "lowers " + Unit(*strongest) + " to lv " + std::to_string(strongest->lv - 1);
    --strongest->lv;
    return true;
}

std::vector<game::LvData> FinerSteps(const game::LvData& from) {
    std::vector<game::LvData> out;
    int top = 1;
    for (const game::BObjData& u : from.liEOData) top = std::max(top, u.lv);
    std::string what;
    for (int lv = 1; lv <= top; ++lv) {
        game::LvData more = from;
        if (AddUnit(more, what, lv)) out.push_back(std::move(more));
    }
    for (size_t i = 0; i < from.liEOData.size(); ++i) {
        if (from.liEOData[i].lv >= kMaxUnitLevel) continue;
        game::LvData up = from;
        ++up.liEOData[i].lv;
        out.push_back(std::move(up));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return RoughStrength(a) < RoughStrength(b);
    });
    return out;
}

Verdict Judge(const std::vector<LevelRow>& rows, const game::ConfigLvDesign& design,
              const TuneTarget& t, const SimOptions& sim) {
    Verdict v;
    std::string player = app::PlayerModelName(t.player);
    v.player = Summarise(rows, player, design, sim.firstLevel);
    v.nomerge = Summarise(rows, app::PlayerModelName(app::PlayerModel::NeverMerge), design, 0);
    // Percentage points off, seconds off, and ten for each level too hard.
    auto off = [](double v, double lo, double hi) {
        return v < lo ? lo - v : v > hi ? v - hi : 0.0;
    };
    if (v.player.normalLevels)
        v.distance += 100 * off(v.player.normalWinRate, t.normalLow, t.normalHigh);
    if (v.player.bossLevels) v.distance += 100 * off(v.player.bossWinRate, t.bossLow, t.bossHigh);
    v.distance += off(v.player.medianBattle, t.battleLow, t.battleHigh);
    auto range = [&](const char* what, double rate, double lo, double hi, int n) {
        if (n > 0 && (rate < lo - 1e-9 || rate > hi + 1e-9))
            v.misses.push_back(std::string(what) + " won at the first try " + Pct(rate) +
                               " (target " + Pct(lo) + " to " + Pct(hi) + ")");
    };
    range("normal levels", v.player.normalWinRate, t.normalLow, t.normalHigh,
          v.player.normalLevels);
    range("boss levels", v.player.bossWinRate, t.bossLow, t.bossHigh, v.player.bossLevels);
    for (const LevelStats& l : StatsByLevel(rows, player, design))
        if (l.maxTries > t.mostTries || l.uncleared > 0) v.distance += 10;
    for (const LevelStats& l : StatsByLevel(rows, player, design))
        if (l.maxTries > t.mostTries || l.uncleared > 0)
            v.misses.push_back("level " + std::to_string(l.level) + " took " +
                               std::to_string(l.maxTries) + (l.uncleared ? "+" : "") +
                               " tries (at most " + std::to_string(t.mostTries) + ")");
    int levels = sim.lastLevel - sim.firstLevel + 1;
    if (v.player.clearedByAll < levels) {
        v.distance += 5 * (levels - v.player.clearedByAll);
        if (v.misses.empty()) v.misses.push_back("not every seed cleared every level");
    }
    if (v.player.medianBattle < t.battleLow || v.player.medianBattle > t.battleHigh) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "median battle %.1f s (target %.0f to %.0f s)",
                      v.player.medianBattle, t.battleLow, t.battleHigh);
        v.misses.push_back(buf);
    }
    int through = std::min(t.nomergeThrough, sim.lastLevel + 1);
    if (through > 0 && v.nomerge.clearedByAll < through) {
        v.distance += 10 * (through - v.nomerge.clearedByAll);
        v.misses.push_back("the never-merging player cleared " +
                           std::to_string(v.nomerge.clearedByAll) + " levels on every seed (" +
                           std::to_string(through) + " wanted)");
    }
    if (v.misses.empty()) v.distance = 0;
    return v;
}

namespace {

// A level's formation `offset` steps from the start.
game::LvData Shifted(const game::LvData& start, int offset) {
    game::LvData level = start;
    std::string what;
    for (int i = 0; i < std::abs(offset); ++i)
        if (!(offset > 0 ? StepHarder(level, false, what) : StepEasier(level, false, what))) break;
    return level;
}

std::string Describe(const game::LvData& from, const game::LvData& to) {
    auto text = [](const game::LvData& l) {
        std::string s;
        for (const game::BObjData& u : l.liEOData)
            s += (s.empty() ? "" : " ") + std::string(IsDino(u) ? "D" : "C") +
                 std::to_string(u.lv) + "@" + std::to_string(u.posIndex);
        return s;
    };
    return text(from) + "  ->  " + text(to);
}

// How one level fared in one probe.
struct Outcome {
    double rate = 0;  // won at the first try, over the seeds
    int maxTries = 0;
    bool blocked = false;  // too many tries, never won, or the never-merging player stuck
};

}  // namespace

TuneResult Tune(const game::ConfigLvDesign& start, const TuneTarget& t, SimOptions sim, int probes,
                const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                const std::function<void(const std::string&)>& progress) {
    TuneResult r;
    r.design = start;
    sim.maxTries = std::max(sim.maxTries, t.mostTries + 1);
    const std::string player = app::PlayerModelName(t.player);
    const std::string nomerge = app::PlayerModelName(app::PlayerModel::NeverMerge);
    const int through = std::min(t.nomergeThrough, sim.lastLevel + 1);

    // Levels that should be lost at the first try now and then: every boss, and a share of the
    // normal levels that brings their first-try rate to the middle of its range when such a
    // level is won at half its first tries.
    double normalLoss = 1 - (t.normalLow + t.normalHigh) / 2;
    int every = normalLoss > 0 ? std::max(1, static_cast<int>(std::lround(0.5 / normalLoss))) : 0;
    int normalSeen = 0;

    auto probe = [&](int level, const game::LvData& formation) {
        game::ConfigLvDesign design = r.design;
        design.liLvData[level] = formation;
        SimOptions one = sim;
        one.firstLevel = one.lastLevel = level;
        one.players = {t.player};
        if (level < through && t.player != app::PlayerModel::NeverMerge)
            one.players.push_back(app::PlayerModel::NeverMerge);
        one.remoteConfig = remoteConfigFor(design);
        SimResult s = RunSim(one);
        for (const std::string& e : s.errors) r.errors.push_back(e);
        Outcome o;
        int games = 0, wins = 0, nomergeGames = 0;
        for (const LevelRow& row : s.rows) {
            if (row.player == nomerge && t.player != app::PlayerModel::NeverMerge) {
                ++nomergeGames;
                o.blocked = o.blocked || !row.cleared;
                continue;
            }
            ++games;
            wins += row.firstWon;
            o.maxTries = std::max(o.maxTries, row.tries);
            o.blocked = o.blocked || !row.cleared || row.tries > t.mostTries;
        }
        int seeds = static_cast<int>(sim.seeds.size());
        if (games < seeds || (one.players.size() > 1 && nomergeGames < seeds)) o.blocked = true;
        o.rate = games ? static_cast<double>(wins) / games : 0;
        return o;
    };

    for (int level = std::max(sim.firstLevel, kFixedLevels); level <= sim.lastLevel; ++level) {
        bool boss = IsBoss(start, level);
        bool flip = boss || (every > 0 && ++normalSeen % every == 0);
        // A flip level wants its first-try rate within this: a boss its range, a normal level
        // any loss at all.
        double wantLow = boss ? t.bossLow : 0, wantHigh = boss ? t.bossHigh : 0.99;
        auto good = [&](const Outcome& n) {
            return !n.blocked && n.rate <= wantHigh + 1e-9 && n.rate >= wantLow - 1e-9;
        };
        // Too hard: it has to come down (a boss also when it is lost more than its range).
        auto over = [&](const Outcome& n) {
            return n.blocked || (boss && n.rate < wantLow - 1e-9);
        };
        // Past what is wanted on the way up: harder formations only lose more.
        auto tooFar = [&](const Outcome& n) { return over(n) || (!flip && n.rate < 1); };
        // How far a rate is from the wanted ones, for when no formation is good.
        auto miss = [&](const Outcome& n) {
            return n.rate > wantHigh ? n.rate - wantHigh : std::max(0.0, wantLow - n.rate);
        };
        // The formation seen nearest the wanted rates that is not too hard, for when none is
        // good.
        std::optional<game::LvData> nearest;
        Outcome atNearest;
        int used = 0, k = 0;
        std::optional<game::LvData> finer;  // a finer step chosen past `k` steps
        auto runLevel = [&](const game::LvData& formation) {
            Outcome n = probe(level, formation);
            ++used;
            if (!n.blocked && n.rate < 1 && (!nearest || miss(n) < miss(atNearest))) {
                nearest = formation;
                atNearest = n;
            }
            return n;
        };
        auto run = [&](int offset) { return runLevel(Shifted(start.liLvData[level], offset)); };
        // The edge lies within one step past `lo`: halve the finer steps between, weakest to
        // strongest, for one that is lost as wanted.
        auto tryFine = [&](int lo) {
            std::vector<game::LvData> steps = FinerSteps(Shifted(start.liLvData[level], lo));
            int low = 0, high = static_cast<int>(steps.size()) - 1;
            while (low <= high && used < probes + 6) {
                int mid = (low + high) / 2;
                Outcome n = runLevel(steps[mid]);
                if (good(n)) {
                    k = lo;
                    finer = steps[mid];
                    return n;
                }
                if (!n.blocked && n.rate > wantHigh + 1e-9)
                    low = mid + 1;  // still won too often: stronger
                else
                    high = mid - 1;
            }
            return Outcome{.blocked = true};
        };

        Outcome o = run(0);
        bool found = flip && good(o);
        if (over(o)) {
            // Down by doubling jumps until it is not too hard, then halve the bracket to the
            // hardest formation that is not.
            int bad = 0, jump = 1;
            while (used < probes) {
                k = bad - jump;
                o = run(k);
                if (!over(o)) break;
                bad = k;
                jump *= 2;
            }
            while (!over(o) && bad - k > 1 && used < probes) {
                int mid = k + (bad - k) / 2;
                Outcome n = run(mid);
                if (over(n)) {
                    bad = mid;
                } else {
                    k = mid;
                    o = n;
                }
            }
            found = flip && good(o);
            if (flip && !found && !o.blocked) {
                Outcome n = tryFine(k);
                if (good(n)) o = n, found = true;
            }
        } else if (!found && (flip || o.rate >= 1)) {
            // Up by doubling jumps until the edge is bracketed, then halve the bracket: `lo`
            // not yet what is wanted, `hi` too far.
            int lo = k, jump = 1;
            std::optional<int> hi;
            Outcome atLo = o;
            while (used < probes) {
                int next = hi ? lo + (*hi - lo) / 2 : lo + jump;
                if (next <= lo) break;
                Outcome n = run(next);
                if (flip && good(n)) {
                    k = next;
                    o = n;
                    found = true;
                    break;
                }
                if (tooFar(n)) {
                    hi = next;
                } else {
                    lo = next;
                    atLo = n;
                    jump *= 2;
                }
                if (hi && *hi - lo <= 1) break;
            }
            if (!found && !flip) {
                // A level to be won stays halfway to its edge: a closer fight, with room.
                k = k + (lo - k) / 2;
                o = k == lo ? atLo : run(k);
            } else if (!found) {
                k = lo;
                o = atLo;
                Outcome n = tryFine(lo);
                if (good(n)) o = n, found = true;
            }
        }
        if (flip && !found && nearest) {
            finer = nearest;
            o = atNearest;
        }
        if (!r.errors.empty()) return r;
        r.design.liLvData[level] = finer ? *finer : Shifted(start.liLvData[level], k);
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "level %d%s: %+d steps%s, first try %.0f %%, at most %d tries%s", level,
                      boss   ? " (boss)"
                      : flip ? " (to be lost now and then)"
                             : "",
                      k, finer ? " and a finer step" : "", o.rate * 100, o.maxTries,
                      o.blocked ? ", still too hard" : "");
        progress(buf);
    }

    SimOptions all = sim;
    all.players = {t.player};
    if (through > 0 && t.player != app::PlayerModel::NeverMerge)
        all.players.push_back(app::PlayerModel::NeverMerge);
    all.remoteConfig = remoteConfigFor(r.design);
    SimResult s = RunSim(all);
    r.errors = s.errors;
    r.rows = s.rows;
    r.verdict = Judge(s.rows, r.design, t, sim);
    for (size_t i = 0; i < start.liLvData.size(); ++i)
        if (engine::ToJson(start.liLvData[i]) != engine::ToJson(r.design.liLvData[i]))
            r.changes.push_back("liLvData[" + std::to_string(i) + "] " +
                                Describe(start.liLvData[i], r.design.liLvData[i]));
    return r;
}

}  // namespace tools
