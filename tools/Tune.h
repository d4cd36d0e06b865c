// The tuner: walks the levels in play order and moves each level's enemy formation a number of
// steps (a unit's level up or down, a unit more or fewer) until the simulation of the levels
// up to it meets the target for that level. A level only depends on the levels before it (they
// set the player's coins and units), so each level is settled once, in order.
//
// Levels fall off a cliff: won at every first try up to some step and hardly ever won just
// past it, since a battle plays out nearly alike on every seed. So every boss, and a share of
// the normal levels, is pushed to just past its edge (lost at some first tries, a boss within
// its range, still won within the allowed tries); when the edge lies within one step, the
// finer steps between are halved. The other levels only come down when they are too hard.
// Each level also has a band of its own: a normal level lost at more first tries than its
// band allows comes down like a boss lost too often, so no normal level ends up harder than
// the bosses beside it.
//
// A step keeps a level's character: the families, slots and order of its units stay; a new
// unit copies the formation's larger family and joins a row that family holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/data/ConfigLvDesign.h"
#include "tools/Sim.h"
#include "tools/SimStats.h"

namespace tools {

struct TuneTarget {
    app::PlayerModel player = app::PlayerModel::Sensible;
    double normalLow = 0.80, normalHigh = 0.95;  // first-try win rate over the normal levels
    double bossLow = 0.35, bossHigh = 0.65;      // and over the boss levels
    // Each level's own band: a normal level, and a boss where some formation can be.
    double eachNormalLow = 0.75, eachNormalHigh = 1.0;
    double eachBossLow = 0.35, eachBossHigh = 0.65;
    double battleLow = 12, battleHigh = 30;  // median battle seconds of the first tries
    int mostTries = 5;                       // no level needs more tries than this
    int nomergeThrough = 10;  // the never-merging player clears this many levels (0: no demand)
    // A population's games of merging players (see Population.h), tuned for instead of
    // `player` on every seed; its rows go by the name "population".
    std::vector<SimGame> population;
    // A level pushed to its edge aims this share of its band's width inside each end (see
    // LevelWant), so the few seeds that lost on the tuning seeds are not just luck.
    double aimInside = 0;
};

// "population" for a population's target, else the player's name.
std::string TargetName(const TuneTarget& target);
// The games a population file's merging players play on `seeds` (the never-merging share has
// its own demand and is left out).
std::vector<SimGame> MergingPopulation(const Population& population,
                                       const std::vector<unsigned>& seeds);

// How far a simulation is from the target; empty `misses` means it meets it.
struct Verdict {
    PlayerSummary player, nomerge;
    std::vector<std::string> misses;
    double distance = 0;  // how far off, summed over the misses; 0 when it meets the target
};

Verdict Judge(const std::vector<LevelRow>& rows, const game::ConfigLvDesign& design,
              const TuneTarget& target, const SimOptions& sim);

// The first levels are the tutorial's: their battles are scripted, so no tool moves them.
constexpr int kTutorialLevels = 2;

// A rough enemy strength for ordering formations: the sum of hit points times the sum of
// damage, with each unit level about 1.8 times the hit points and 1.75 times the damage of
// the one below, and a dinosaur about half as strong again as a warrior.
double RoughStrength(const game::LvData& level);

// One step on a level's enemies; false when the formation cannot move that way.
bool StepHarder(game::LvData& level, bool moreUnits, std::string& what);
bool StepEasier(game::LvData& level, bool fewerUnits, std::string& what);

// Formations a little harder than `from`, weakest first by a rough strength: any one unit a
// level up, or one unit more of any level up to the strongest's (in a free slot of a row the
// larger family holds). They lie between `from` and the next step harder.
std::vector<game::LvData> FinerSteps(const game::LvData& from);

// How one level fared in one probe.
struct Outcome {
    double rate = 0;  // won at the first try, over the seeds
    int maxTries = 0;
    bool blocked = false;  // too many tries, never won, or the never-merging player stuck
};

// What one level is tuned for: its first-try rate within [low, high]. A `flip` level is
// pushed up to its edge so that it is lost now and then; the others stay won at every first
// try unless that is past their band.
// A level pushed to its edge is searched for within its aim, the band narrowed by the target's
// `aimInside` at each end but kept wide enough for two first-try rates `seeds` can show; when
// no formation lands in the aim, the nearest seen within the band is kept.
struct LevelWant {
    bool boss = false, flip = false;
    double low = 0, high = 1;
    double aimLow = 0, aimHigh = 1;
};
LevelWant WantFor(const TuneTarget& target, bool boss, bool flip, int seeds = 0);

enum class Fit { TooEasy, Good, TooHard };
// TooHard: it has to come down. TooEasy: it may go up (a flip level, or one still won at
// every first try). Good: it stays. A flip level is judged by its aim.
Fit Classify(const Outcome& o, const LevelWant& want);

struct TuneResult {
    game::ConfigLvDesign design;
    std::vector<LevelRow> rows;  // the last simulation, of the tuned design
    Verdict verdict;
    std::vector<std::string> changes;  // one line per level that changed
    std::vector<std::string> errors;
};

// Probes of the levels from `fromLevel` on carry on from the games as they stood before the
// level (saved in `dir` once the level before is settled) instead of playing every level
// before from a fresh install: each probe is then one level long, not the whole road to it.
// A level depends only on the player's state when it starts, which the saved game holds (the
// game's random draws start afresh). -1: every probe plays from a fresh install.
struct TuneResume {
    int fromLevel = -1;
    std::string dir;  // an empty folder of the caller's
};

// `sim.players` is ignored: the tuner plays the target's player and, for the first levels the
// target names, the never-merging one. At most `probes` simulations a level. `remoteConfigFor`
// turns a design into the document the games are served; `progress` hears a line a level.
// The tuned design's last simulation always plays from a fresh install.
TuneResult Tune(const game::ConfigLvDesign& start, const TuneTarget& target, SimOptions sim,
                int probes,
                const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                const std::function<void(const std::string&)>& progress,
                const TuneResume& resume = {});

}  // namespace tools
