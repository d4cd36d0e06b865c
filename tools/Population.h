// A population of players: the share of each player model among the installs, as `calibrate`
// fits it to observed first-try rates. `sim` and `tune` take it (--population FILE): the seeds
// are dealt out to the models by their shares, so a run plays the mix the game has.
//
//   {"population":[{"player":"sensible","share":0.5},{"player":"cautious","share":0.33},
//                  {"player":"nomerge","share":0.17}],
//    "fit":{...}}   (what calibrate measured; read by nobody)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/Autoplayer.h"

namespace tools {

struct PopulationShare {
    app::PlayerModel player = app::PlayerModel::Sensible;
    double share = 0;  // 0..1; the shares of a population add up to 1
};

struct Population {
    std::vector<PopulationShare> shares;
};

// One game of a run: a player model with a seed.
using SimGame = std::pair<app::PlayerModel, unsigned>;

// Reads a population file; false with `error` when it is not one (unknown players, shares
// that are negative or add up to nothing). The shares are scaled to add up to 1.
bool LoadPopulation(const std::string& path, Population& out, std::string& error);
bool ParsePopulation(const std::string& text, Population& out, std::string& error);

// The seeds dealt out to the models in proportion to their shares (largest remainders), each
// model a run of consecutive seeds, in the population's order.
std::vector<SimGame> DealSeeds(const Population& population, const std::vector<unsigned>& seeds);

// The population as its file's JSON, with `fit` (an object) beside it.
std::string PopulationText(const Population& population, const std::string& fitJson);

// The name the population's games go by in tables and charts.
inline constexpr const char* kPopulationName = "population";

}  // namespace tools
