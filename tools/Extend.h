// Growing a design past its last level: new levels in blocks of ten, each a copy of the level
// ten before (its marker, so a boss stays at every tenth level, its families and slots) made
// harder by as much as the designed levels grow from one block to the next; then each new
// block is tuned to the target curve by the tuner before the next one is grown from it, so
// the growth follows the players the simulation has. The designed levels are never touched.
//
//   tools::ExtendResult r = tools::Extend(design, 200, target, sim, 10, serve, print);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/data/ConfigLvDesign.h"
#include "tools/Tune.h"

namespace tools {

constexpr int kBlockLength = 10;

// How much stronger (RoughStrength) a level is than the one ten before it, over the designed
// levels' last two blocks past the tutorial: the geometric mean of the ratios, at least 1.
double GrowthPerBlock(const game::ConfigLvDesign& design);

// Appends levels up to `to`: level i copies level i - 10 and steps it harder (a unit more
// while it has fewer than the most the design's last block fields, else its weakest unit a
// level up) until it is `growth` times as strong. New levels have no preset allies.
void GrowDesign(game::ConfigLvDesign& design, int to, double growth);

// False with `error` when a design cannot be extended to `to` levels: it must hold a block of
// ten past the tutorial, and `to` must lie past its end.
bool CanExtend(const game::ConfigLvDesign& design, int to, std::string& error);

struct ExtendResult {
    game::ConfigLvDesign design;
    std::vector<LevelRow> rows;  // the last simulation: the new levels on the tuning seeds
    Verdict verdict;             // of the new levels
    double growth = 1;
    std::vector<std::string> errors;
};

// Grows and tunes block by block. `sim` gives the seeds, jobs and try limit; its level range is
// the new levels'. The never-merging player's demand is the designed levels' own business.
ExtendResult Extend(const game::ConfigLvDesign& start, int to, TuneTarget target, SimOptions sim,
                    int probes,
                    const std::function<std::string(const game::ConfigLvDesign&)>& remoteConfigFor,
                    const std::function<void(const std::string&)>& progress);

}  // namespace tools
