// Fitting the simulator's players to observed ones: given the first-try rate per level that
// real installs showed on a design, find the shares of the player models whose simulated mix
// comes nearest it. Each model's curve is simulated once; a mix's rate at a level is the
// models' rates there weighted by their shares and by how many of each model reach the level
// (a model that stops early does not count where it is not).
//
//   tools::ModelCurves c = tools::CurvesFrom(rows, models);
//   tools::Fit fit = tools::FitShares(observed, c, 0.01);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/LiveStats.h"
#include "tools/Population.h"
#include "tools/SimRows.h"

namespace tools {

// The observed levels are the live report's (tools/LiveStats.h: ObservedLevel); each level
// weighs by its first tries.
// "level,first_try_rate,tries" with a header line; a rate may be written in percent (a value
// above 1). False with `error` naming the line.
bool ParseObserved(const std::string& text, std::vector<ObservedLevel>& out, std::string& error);
std::string ObservedCsv(const std::vector<ObservedLevel>& levels);

// Per model and level: the first-try rate of the games that reached it and the share of games
// that did.
struct ModelCurve {
    app::PlayerModel player = app::PlayerModel::Sensible;
    std::map<int, double> rate, reach;
};
using ModelCurves = std::vector<ModelCurve>;
ModelCurves CurvesFrom(const std::vector<LevelRow>& rows,
                       const std::vector<app::PlayerModel>& models, int seeds);

// The mix's rate at `level`; false when no model of the mix reaches it.
bool MixRate(const ModelCurves& curves, const std::vector<double>& shares, int level, double& rate);

struct LevelFit {
    int level = 0;
    double observed = 0, before = 0, after = 0;  // before: equal shares
};

struct Fit {
    Population population;
    std::vector<LevelFit> levels;          // the observed levels some model reaches
    double rmseBefore = 0, rmseAfter = 0;  // weighted by the tries
    double correlationBefore = 0, correlationAfter = 0;
};

// Every mix on a grid of `step` (0.01: whole percents), the one with the least weighted
// squared error.
Fit FitShares(const std::vector<ObservedLevel>& observed, const ModelCurves& curves, double step);

}  // namespace tools
