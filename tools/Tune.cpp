#include "tools/Tune.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr int kFixedLevels = kTutorialLevels;

std::string Pct(double rate) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", rate * 100);
    return buf;
}

bool IsDino(const game::BObjData& u) {
    return u.type == "DINOSAUR";
}

}  // namespace

LevelWant WantFor(const TuneTarget& t, bool boss, bool flip, int seeds) {
    LevelWant w{boss, flip || boss, boss ? t.eachBossLow : t.eachNormalLow,
                boss ? t.eachBossHigh : t.eachNormalHigh};
    // A normal level pushed to its edge is to be lost at some first try.
    if (w.flip && !boss) w.high = std::min(w.high, 0.99);
    double width = std::max(0.0, w.high - w.low);
    double inside = w.flip ? t.aimInside * width : 0;
    if (seeds > 0) inside = std::min(inside, std::max(0.0, (width - 2.0 / seeds) / 2));
    w.aimLow = w.low + inside;
    w.aimHigh = w.high - inside;
    return w;
}

Fit Classify(const Outcome& o, const LevelWant& w) {
    constexpr double kEps = 1e-9;
    if (o.blocked || o.rate < w.aimLow - kEps) return Fit::TooHard;
    if (o.rate > w.aimHigh + kEps || (!w.flip && o.rate >= 1 - kEps)) return Fit::TooEasy;
    return Fit::Good;
}

std::string TargetName(const TuneTarget& t) {
    return t.population.empty() ? app::PlayerModelName(t.player) : kPopulationName;
}

std::vector<SimGame> MergingPopulation(const Population& population,
                                       const std::vector<unsigned>& seeds) {
    Population merging;
    for (const PopulationShare& s : population.shares)
        if (s.player != app::PlayerModel::NeverMerge && s.share > 0) merging.shares.push_back(s);
    return DealSeeds(merging, seeds);
}

namespace {

// The rows of a population's games under its name (once: rows that already are stay).
std::vector<LevelRow> TargetRows(const TuneTarget& t, std::vector<LevelRow> rows) {
    if (t.population.empty()) return rows;
    for (const LevelRow& r : rows)
        if (r.player == kPopulationName) return rows;
    for (LevelRow& r : rows)
        for (const auto& [player, seed] : t.population)
            if (r.seed == seed && r.player == app::PlayerModelName(player))
                r.player = kPopulationName;
    return rows;
}

}  // namespace

Verdict Judge(const std::vector<LevelRow>& given, const game::ConfigLvDesign& design,
              const TuneTarget& t, const SimOptions& sim) {
    Verdict v;
    const std::vector<LevelRow> rows = TargetRows(t, given);
    std::string player = TargetName(t);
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
    for (const LevelStats& l : StatsByLevel(rows, player, design)) {
        if (l.maxTries > t.mostTries || l.uncleared > 0) v.distance += 10;
        double lo = l.boss ? t.eachBossLow : t.eachNormalLow;
        double hi = l.boss ? t.eachBossHigh : t.eachNormalHigh;
        if (l.level < kFixedLevels || (l.firstWinRate >= lo - 1e-9 && l.firstWinRate <= hi + 1e-9))
            continue;
        v.distance += 100 * off(l.firstWinRate, lo, hi) / 10;
        v.misses.push_back(std::string(l.boss ? "boss" : "normal") + " level " +
                           std::to_string(l.level) + " won at the first try " +
                           Pct(l.firstWinRate) + " (each " + Pct(lo) + " to " + Pct(hi) + ")");
    }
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

// What one tuning run shares between its levels.
struct TuneRun {
    const game::ConfigLvDesign& start;
    const TuneTarget& t;
    SimOptions sim;
    int probes = 0;
    const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor;
    TuneResult& r;
    std::string player, nomerge;
    int through = 0;  // the never-merging player is to clear the levels before this one
    TuneResume resume;
};

// The players a simulation of `level` (or of the whole design, at -1) plays.
std::vector<app::PlayerModel> ProbePlayers(const TuneRun& run, int level) {
    std::vector<app::PlayerModel> players;
    if (run.t.population.empty()) players.push_back(run.t.player);
    bool demand = level < 0 ? run.through > 0 : level < run.through;
    if (demand && (run.t.player != app::PlayerModel::NeverMerge || !run.t.population.empty()))
        players.push_back(app::PlayerModel::NeverMerge);
    return players;
}

// The target's games beside the players: a population's, or none.
SimOptions WithTargetGames(const TuneRun& run, SimOptions s, int level) {
    s.players = ProbePlayers(run, level);
    s.games = run.t.population;
    return s;
}

bool Resumes(const TuneRun& run, int level) {
    return run.resume.fromLevel >= 0 && level >= run.resume.fromLevel;
}

fs::path SavedBefore(const TuneRun& run, int level) {
    return fs::path(run.resume.dir) / ("before-" + std::to_string(level));
}

// Saves the games as they stand before `level` (once): played from a fresh install, or carried
// on over the level before from those saved before it, which then go.
bool SaveGamesBefore(TuneRun& run, int level) {
    std::error_code ec;
    if (fs::exists(SavedBefore(run, level), ec)) return true;
    SimOptions s = WithTargetGames(run, run.sim, level);
    s.firstLevel = s.lastLevel = level - 1;
    s.remoteConfig = run.remoteConfigFor(run.r.design);
    s.keepDir = SavedBefore(run, level).string();
    fs::create_directories(s.keepDir, ec);
    if (Resumes(run, level - 1)) s.resumeDir = SavedBefore(run, level - 1).string();
    SimResult out = RunSim(s);
    for (const std::string& e : out.errors) run.r.errors.push_back(e);
    if (!s.resumeDir.empty()) fs::remove_all(s.resumeDir, ec);
    return out.errors.empty();
}

// One simulation of the design with `formation` at `level`, played up to that level.
Outcome Probe(TuneRun& run, int level, const game::LvData& formation) {
    game::ConfigLvDesign design = run.r.design;
    design.liLvData[level] = formation;
    SimOptions one = WithTargetGames(run, run.sim, level);
    one.firstLevel = one.lastLevel = level;
    one.remoteConfig = run.remoteConfigFor(design);
    if (Resumes(run, level)) one.resumeDir = SavedBefore(run, level).string();
    SimResult s = RunSim(one);
    for (const std::string& e : s.errors) run.r.errors.push_back(e);
    const bool ownNomerge =
        run.t.player != app::PlayerModel::NeverMerge || !run.t.population.empty();
    Outcome o;
    int games = 0, wins = 0, nomergeGames = 0;
    for (const LevelRow& row : s.rows) {
        if (row.player == run.nomerge && ownNomerge) {
            ++nomergeGames;
            o.blocked = o.blocked || !row.cleared;
            continue;
        }
        ++games;
        wins += row.firstWon;
        o.maxTries = std::max(o.maxTries, row.tries);
        o.blocked = o.blocked || !row.cleared || row.tries > run.t.mostTries;
    }
    int seeds = static_cast<int>(run.sim.seeds.size());
    int wanted = run.t.population.empty() ? seeds : static_cast<int>(run.t.population.size());
    bool demand =
        std::count(one.players.begin(), one.players.end(), app::PlayerModel::NeverMerge) > 0 &&
        ownNomerge;
    if (games < wanted || (demand && nomergeGames < seeds)) o.blocked = true;
    o.rate = games ? static_cast<double>(wins) / games : 0;
    return o;
}

int SeedsPerProbe(const TuneRun& run) {
    return run.t.population.empty() ? static_cast<int>(run.sim.seeds.size())
                                    : static_cast<int>(run.t.population.size());
}

// Settles one level: brackets its edge and places it as its want says (see Tune.h).
class LevelTune {
public:
    LevelTune(TuneRun& run, int level, bool boss, bool flip)
        : run_(run),
          level_(level),
          boss_(boss),
          flip_(flip),
          want_(WantFor(run.t, boss, flip, SeedsPerProbe(run))) {}

    // Writes the level's formation into the run's design and returns the progress line;
    // false when a simulation failed (the errors are in the run's result).
    bool Settle(std::string& line);

private:
    bool Good(const Outcome& n) const { return Classify(n, want_) == Fit::Good; }
    bool Over(const Outcome& n) const { return Classify(n, want_) == Fit::TooHard; }
    // Past what is wanted on the way up: harder formations only lose more.
    bool TooFar(const Outcome& n) const {
        return flip_ ? Over(n) : Classify(n, want_) != Fit::TooEasy;
    }
    // Not past the level's band, though perhaps short of its aim.
    bool WithinBand(const Outcome& n) const { return !n.blocked && n.rate >= want_.low - 1e-9; }
    // How far a rate is from the aimed ones, for when no formation is good.
    double Miss(const Outcome& n) const {
        return n.rate > want_.aimHigh ? n.rate - want_.aimHigh
                                      : std::max(0.0, want_.aimLow - n.rate);
    }
    const game::LvData& Start() const { return run_.start.liLvData[level_]; }
    Outcome RunFormation(const game::LvData& formation);
    Outcome Run(int offset) { return RunFormation(Shifted(Start(), offset)); }
    Outcome TryFine(int lo);
    void GoDown(Outcome& o, bool& found);
    void GoUp(Outcome& o, bool& found);

    TuneRun& run_;
    const int level_;
    const bool boss_, flip_;
    const LevelWant want_;
    // The formation seen nearest the wanted rates that is not too hard, for when none is good.
    std::optional<game::LvData> nearest_;
    Outcome atNearest_;
    int used_ = 0, k_ = 0;
    std::optional<game::LvData> finer_;  // a finer step chosen past `k_` steps
};

Outcome LevelTune::RunFormation(const game::LvData& formation) {
    Outcome n = Probe(run_, level_, formation);
    ++used_;
    // A normal level falls back to an easier formation rather than a harder one.
    bool candidate = boss_ ? !n.blocked && n.rate < 1 : WithinBand(n);
    if (candidate && (!nearest_ || Miss(n) < Miss(atNearest_))) {
        nearest_ = formation;
        atNearest_ = n;
    }
    return n;
}

// The edge lies within one step past `lo`: halve the finer steps between, weakest to
// strongest, for one that is lost as wanted. When the edge lies between two of them, once more
// among the finer steps of the last that is won too often that are weaker than the first too
// hard. The rough strength misorders some of them (a warrior a level up is far harder than a
// dinosaur, for one), so when the halvings find none, the finer steps not yet tried are tried
// in turn, weakest first.
Outcome LevelTune::TryFine(int lo) {
    const std::vector<game::LvData> first = FinerSteps(Shifted(Start(), lo));
    std::vector<game::LvData> steps = first;
    std::vector<bool> tried(first.size());
    for (int depth = 0; depth < 2; ++depth) {
        int low = 0, high = static_cast<int>(steps.size()) - 1;
        while (low <= high && used_ < run_.probes + 6 + 4 * depth) {
            int mid = (low + high) / 2;
            if (depth == 0) tried[mid] = true;
            Outcome n = RunFormation(steps[mid]);
            if (Good(n)) {
                k_ = lo;
                finer_ = steps[mid];
                return n;
            }
            if (Classify(n, want_) == Fit::TooEasy)
                low = mid + 1;  // still won too often: stronger
            else
                high = mid - 1;
        }
        if (low <= high || low < 1 || low >= static_cast<int>(steps.size())) break;
        double cap = RoughStrength(steps[low]);
        std::vector<game::LvData> between;
        for (game::LvData& f : FinerSteps(steps[low - 1]))
            if (RoughStrength(f) < cap) between.push_back(std::move(f));
        steps = std::move(between);
    }
    for (size_t i = 0; i < first.size() && used_ < 3 * run_.probes + 10; ++i) {
        if (tried[i]) continue;
        Outcome n = RunFormation(first[i]);
        if (Good(n)) {
            k_ = lo;
            finer_ = first[i];
            return n;
        }
    }
    return Outcome{.blocked = true};
}

// Down by doubling jumps until it is not too hard, then halve the bracket to the hardest
// formation that is not.
void LevelTune::GoDown(Outcome& o, bool& found) {
    int bad = 0, jump = 1;
    while (used_ < run_.probes) {
        k_ = bad - jump;
        o = Run(k_);
        if (!Over(o)) break;
        bad = k_;
        jump *= 2;
    }
    while (!Over(o) && bad - k_ > 1 && used_ < run_.probes) {
        int mid = k_ + (bad - k_) / 2;
        Outcome n = Run(mid);
        if (Over(n)) {
            bad = mid;
        } else {
            k_ = mid;
            o = n;
        }
    }
    found = flip_ && Good(o);
    if (flip_ && !found && !o.blocked) {
        Outcome n = TryFine(k_);
        if (Good(n)) o = n, found = true;
    }
}

// Up by doubling jumps until the edge is bracketed, then halve the bracket: `lo` not yet what
// is wanted, `hi` too far.
void LevelTune::GoUp(Outcome& o, bool& found) {
    int lo = k_, jump = 1;
    std::optional<int> hi;
    Outcome atLo = o;
    while (used_ < run_.probes) {
        int next = hi ? lo + (*hi - lo) / 2 : lo + jump;
        if (next <= lo) break;
        Outcome n = Run(next);
        if (flip_ && Good(n)) {
            k_ = next;
            o = n;
            found = true;
            return;
        }
        if (TooFar(n)) {
            hi = next;
        } else {
            lo = next;
            atLo = n;
            jump *= 2;
        }
        if (hi && *hi - lo <= 1) break;
    }
    if (!flip_) {
        // A level to be won stays halfway to its edge: a closer fight, with room.
        k_ = k_ + (lo - k_) / 2;
        o = k_ == lo ? atLo : Run(k_);
    } else {
        k_ = lo;
        o = atLo;
        Outcome n = TryFine(lo);
        if (Good(n)) o = n, found = true;
    }
}

bool LevelTune::Settle(std::string& line) {
    Outcome o = Run(0);
    bool found = flip_ && Good(o);
    if (Over(o))
        GoDown(o, found);
    else if (!found && (flip_ || o.rate >= 1))
        GoUp(o, found);
    bool fallback = flip_ && !found && nearest_;
    if (fallback) {
        finer_ = nearest_;
        o = atNearest_;
    }
    if (!run_.r.errors.empty()) return false;
    run_.r.design.liLvData[level_] = finer_ ? *finer_ : Shifted(Start(), k_);
    // The nearest formation seen may lie at any offset: say so rather than the last one.
    char moved[48];
    std::snprintf(moved, sizeof moved, "%+d steps%s", k_, finer_ ? " and a finer step" : "");
    char buf[192];
    std::snprintf(buf, sizeof buf, "level %d%s: %s, first try %.0f %%, at most %d tries%s", level_,
                  boss_   ? " (boss)"
                  : flip_ ? " (to be lost now and then)"
                          : "",
                  fallback ? "none in its band, the nearest seen" : moved, o.rate * 100, o.maxTries,
                  o.blocked ? ", still too hard" : "");
    line = buf;
    return true;
}

// Every how many normal levels one is pushed to its edge: the share that brings their
// first-try rate to the middle of its range when such a level is won at the middle of its own
// band (0: none).
int FlipEvery(const TuneTarget& t) {
    double normalLoss = 1 - (t.normalLow + t.normalHigh) / 2;
    LevelWant edge = WantFor(t, false, true);
    double edgeLoss = std::max(0.0, 1 - (edge.low + edge.high) / 2);
    return normalLoss > 0 && edgeLoss > 0
               ? std::max(1, static_cast<int>(std::lround(edgeLoss / normalLoss)))
               : 0;
}

// The tuned design played once more on every level, judged, and its changes listed.
void Finish(TuneRun& run) {
    SimOptions all = WithTargetGames(run, run.sim, -1);
    all.remoteConfig = run.remoteConfigFor(run.r.design);
    SimResult s = RunSim(all);
    TuneResult& r = run.r;
    r.errors = s.errors;
    r.rows = s.rows;
    r.verdict = Judge(s.rows, r.design, run.t, run.sim);
    for (size_t i = 0; i < run.start.liLvData.size(); ++i)
        if (engine::ToJson(run.start.liLvData[i]) != engine::ToJson(r.design.liLvData[i]))
            r.changes.push_back("liLvData[" + std::to_string(i) + "] " +
                                Describe(run.start.liLvData[i], r.design.liLvData[i]));
}

}  // namespace

TuneResult Tune(const game::ConfigLvDesign& start, const TuneTarget& t, SimOptions sim, int probes,
                const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                const std::function<void(const std::string&)>& progress, const TuneResume& resume) {
    TuneResult r;
    r.design = start;
    sim.maxTries = std::max(sim.maxTries, t.mostTries + 1);
    TuneRun run{.start = start,
                .t = t,
                .sim = sim,
                .probes = probes,
                .remoteConfigFor = remoteConfigFor,
                .r = r,
                .player = TargetName(t),
                .nomerge = app::PlayerModelName(app::PlayerModel::NeverMerge),
                .through = std::min(t.nomergeThrough, sim.lastLevel + 1),
                .resume = resume};
    // Levels that should be lost at the first try now and then: every boss, and every
    // `every`-th normal level.
    const int every = FlipEvery(t);
    int normalSeen = 0;
    for (int level = std::max(sim.firstLevel, kFixedLevels); level <= sim.lastLevel; ++level) {
        bool boss = IsBoss(start, level);
        bool flip = boss || (every > 0 && ++normalSeen % every == 0);
        std::string line;
        if (Resumes(run, level) && !SaveGamesBefore(run, level)) return r;
        if (!LevelTune(run, level, boss, flip).Settle(line)) return r;
        progress(line);
    }
    // Kept for a caller that tunes on from here.
    if (Resumes(run, sim.lastLevel + 1) && !SaveGamesBefore(run, sim.lastLevel + 1)) return r;
    Finish(run);
    return r;
}

}  // namespace tools
