// The balance simulator: every (player model, seed) pair is one game, each in a process of its
// own, as many at once as there are jobs; their rows are gathered into one table.
//
//   tools::SimOptions o;
//   o.remoteConfig = doc;  o.lastLevel = 59;  o.players = app::AllPlayerModels();  o.seeds = {1,
//   2}; tools::SimResult r = tools::RunSim(o);
#pragma once

#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "tools/Population.h"
#include "tools/SimRows.h"

namespace tools {

struct SimOptions {
    std::string remoteConfig;  // the remote-configuration document (JSON text) every game is served
    int firstLevel = 0;
    int lastLevel = 0;
    std::vector<app::PlayerModel> players;
    std::vector<unsigned> seeds;
    // Games of a population (see Population.h), played besides every player of `players`
    // with every seed.
    std::vector<SimGame> games;
    int maxTries = 10;
    int jobs = 0;  // 0: one per core
    std::string
        workDir;  // empty: a fresh folder under the system's temporary folder, removed after
    // Games carried on from saved ones: each (player, seed) from `resumeDir`/PLAYER-SEED, saved
    // there by an earlier run with `keepDir`; it plays from `firstLevel` on. A game with no
    // saved one is not played (its player did not clear the level before).
    std::string resumeDir;
    // Each game that cleared its last level is saved in `keepDir`/PLAYER-SEED.
    std::string keepDir;
};

struct SimResult {
    std::vector<LevelRow> rows;       // sorted by level, player (in the options' order), seed
    std::vector<std::string> errors;  // one per game that failed, with the tail of its log
    double wallSeconds = 0;
    double gameSeconds = 0;  // the games' own run times, summed
    int jobs = 1;
    int games = 0;
};

SimResult RunSim(const SimOptions& options);

// The jobs a run uses when asked for `requested` (0: every core).
int EffectiveJobs(int requested);

}  // namespace tools
