// `mergeboard-tools sim [FILE] [options]`: plays the design in FILE (default the built-in one)
// and writes DIR/sim.csv and DIR/report.html. See docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/Args.h"
#include "tools/DesignFile.h"
#include "tools/Sim.h"

namespace tools {

// The options `sim` and `tune` share: --levels, --players, --seeds, --max-tries, --jobs.
// True when `option` was one of them (with `error` set when its value is bad).
bool TakeSimOption(const std::string& option, ArgReader& args, SimOptions& sim, bool& levelsSet,
                   std::string& error);
// Fits the level range to the design; false with `error` when it starts past the design's end.
bool FitLevels(const DesignDoc& doc, bool levelsSet, SimOptions& sim, std::string& error);

std::string SpeedLine(const SimResult& r);

// --population FILE: the run plays the population's games (see Population.h), and the players
// of --players only when it was given.
bool ApplyPopulation(const std::string& file, bool playersSet, SimOptions& sim, std::string& error);
// The rows of the population's games once more, under the population's name.
void AddPopulationRows(const SimOptions& sim, std::vector<LevelRow>& rows);
// The players a report shows: those of --players, then the population and its models.
std::vector<std::string> ReportPlayers(const SimOptions& sim);

int SimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
