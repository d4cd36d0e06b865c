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
constexpr int kFixedLevels = 2;
constexpr int kMaxJump = 8;  // the tutorial's levels keep their battles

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
bool AddUnit(game::LvData& level, std::string& what) {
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
            units.push_back(game::BObjData{type, std::max(1, lowest), slot});
            what = "adds " + Unit(units.back());
            return true;
        }
    return false;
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

struct Plan {
    std::set<int> easier, harder;
    std::set<int> blockers;  // too hard for the target's tries or for the never-merging player
};

Plan MakePlan(const std::vector<LevelRow>& rows, const game::ConfigLvDesign& design,
              const TuneTarget& t, const SimOptions& sim, const std::set<int>& noHarder) {
    Plan plan;
    std::string player = app::PlayerModelName(t.player);
    std::map<int, LevelStats> stats, nomerge;
    for (const LevelStats& l : StatsByLevel(rows, player, design)) stats[l.level] = l;
    for (const LevelStats& l :
         StatsByLevel(rows, app::PlayerModelName(app::PlayerModel::NeverMerge), design))
        nomerge[l.level] = l;

    for (const auto& [level, l] : stats)
        if (l.maxTries > t.mostTries || l.uncleared > 0) plan.blockers.insert(level);
    int through = std::min(t.nomergeThrough, sim.lastLevel + 1);
    for (int level = 0; level < through; ++level) {
        auto it = nomerge.find(level);
        if (it == nomerge.end()) break;
        if (it->second.uncleared > 0) {
            plan.blockers.insert(level);
            break;
        }
    }
    plan.easier = plan.blockers;

    for (bool boss : {false, true}) {
        double lo = boss ? t.bossLow : t.normalLow, hi = boss ? t.bossHigh : t.normalHigh;
        double wins = 0, plays = 0;
        std::vector<const LevelStats*> kind;
        for (const auto& [level, l] : stats) {
            if (l.boss != boss || level < sim.firstLevel) continue;
            kind.push_back(&l);
            wins += l.firstWinRate * l.games;
            plays += l.games;
        }
        if (kind.empty() || plays == 0) continue;
        double rate = wins / plays, mid = (lo + hi) / 2;
        int n = static_cast<int>(kind.size());
        int cap = std::max(1, n / 3);  // a few levels a round, so the curve does not overshoot
        if (rate > hi) {
            int k = std::min(cap, static_cast<int>(std::ceil((rate - mid) * n)));
            std::stable_sort(kind.begin(), kind.end(), [](const auto* a, const auto* b) {
                if (a->firstWinRate != b->firstWinRate) return a->firstWinRate > b->firstWinRate;
                return a->medianBattle < b->medianBattle;  // a quick win has room to spare
            });
            for (const LevelStats* l : kind) {
                if (k <= 0) break;
                bool tight = l->level < through &&
                             (!nomerge.count(l->level) || nomerge[l->level].firstWinRate < 1);
                if (l->level < kFixedLevels || tight || noHarder.count(l->level) ||
                    plan.easier.count(l->level))
                    continue;
                plan.harder.insert(l->level);
                --k;
            }
        } else if (rate < lo) {
            int k = std::min(cap, static_cast<int>(std::ceil((mid - rate) * n)));
            std::stable_sort(kind.begin(), kind.end(), [](const auto* a, const auto* b) {
                return a->firstWinRate < b->firstWinRate;
            });
            for (const LevelStats* l : kind) {
                if (k <= 0 || l->firstWinRate >= 1) break;
                plan.easier.insert(l->level);
                --k;
            }
        }
    }
    for (int level : plan.easier) plan.harder.erase(level);
    return plan;
}

// What the tuner remembers of a level between rounds. Levels fall off a cliff (won at every
// first try, or hardly at all, since the battle plays out nearly alike on every seed), so a
// level is pushed harder by a jump that doubles while it keeps winning, and when it lands too
// hard it goes back and tries half the jump; a jump of one that lands too hard ends it.
struct LevelTuning {
    int jump = 1;
    int pending = 0;  // steps of the last round's jump, 0 when it did not move harder
    std::optional<game::LvData> before;  // the formation before that jump
    bool done = false;                   // no harder steps any more
};

}  // namespace

TuneResult Tune(const game::ConfigLvDesign& start, const TuneTarget& t, SimOptions sim, int rounds,
                const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                const std::function<void(const std::string&)>& progress) {
    TuneResult r;
    r.design = start;
    sim.players = {t.player};
    if (t.nomergeThrough > 0 && t.player != app::PlayerModel::NeverMerge)
        sim.players.push_back(app::PlayerModel::NeverMerge);
    sim.maxTries = std::max(sim.maxTries, t.mostTries + 1);
    std::map<int, LevelTuning> levels;
    std::set<int> noHarder;
    TuneResult best;
    bool haveBest = false;
    auto finish = [&]() {
        if (haveBest && best.verdict.distance < r.verdict.distance) {
            best.changes = r.changes;
            best.rounds = r.rounds;
            best.changes.push_back("the design of round " + std::to_string(best.bestRound) +
                                   " came nearest the target and is the one kept");
            return best;
        }
        return r;
    };
    for (int round = 0;; ++round) {
        sim.remoteConfig = remoteConfigFor(r.design);
        SimResult s = RunSim(sim);
        r.rows = s.rows;
        r.rounds = round;
        if (!s.errors.empty()) {
            r.errors = s.errors;
            return r;
        }
        r.verdict = Judge(s.rows, r.design, t, sim);
        std::string line = "round " + std::to_string(round) + ": ";
        line += r.verdict.misses.empty() ? "meets the target" : r.verdict.misses.front();
        if (r.verdict.misses.size() > 1)
            line += " (and " + std::to_string(r.verdict.misses.size() - 1) + " more)";
        progress(line);
        if (!haveBest || r.verdict.distance < best.verdict.distance) {
            best = r;
            best.bestRound = round;
            haveBest = true;
        }
        if (r.verdict.misses.empty() || round >= rounds) return finish();

        std::map<int, LevelStats> stats;
        for (const LevelStats& l : StatsByLevel(s.rows, app::PlayerModelName(t.player), r.design))
            stats[l.level] = l;
        Plan plan = MakePlan(s.rows, r.design, t, sim, noHarder);
        bool shortBattles = r.verdict.player.medianBattle < t.battleLow;
        bool longBattles = r.verdict.player.medianBattle > t.battleHigh;
        int steps = 0;
        auto note = [&](int level, const std::string& what) {
            r.changes.push_back("round " + std::to_string(round + 1) + ": liLvData[" +
                                std::to_string(level) + "] " + what);
            ++steps;
        };

        // Last round's jumps: too far goes back, not far enough jumps further next time.
        for (auto& [level, lt] : levels) {
            if (lt.pending == 0) continue;
            if (plan.blockers.count(level) && lt.before) {
                r.design.liLvData[level] = *lt.before;
                note(level, "back to its formation before the last " + std::to_string(lt.pending) +
                                " steps");
                lt.done = lt.pending == 1;
                lt.jump = std::max(1, lt.pending / 2);
                plan.easier.erase(level);
            } else if (stats.count(level) && stats[level].firstWinRate >= 1) {
                lt.jump = std::min(kMaxJump, lt.pending * 2);
            } else {
                lt.jump = 1;
            }
            lt.pending = 0;
            if (lt.done) noHarder.insert(level);
        }
        for (int level : plan.easier) {
            std::string what;
            if (StepEasier(r.design.liLvData[level], longBattles, what)) note(level, what);
            if (plan.blockers.count(level)) {
                levels[level].done = true;
                noHarder.insert(level);
            }
        }
        for (int level : plan.harder) {
            LevelTuning& lt = levels[level];
            if (lt.done) continue;
            lt.before = r.design.liLvData[level];
            for (int i = 0; i < lt.jump; ++i) {
                std::string what;
                if (!StepHarder(r.design.liLvData[level], shortBattles, what)) break;
                note(level, what);
                ++lt.pending;
            }
        }
        if (steps == 0) {
            progress("no level can move further towards the target");
            return finish();
        }
    }
}

}  // namespace tools
