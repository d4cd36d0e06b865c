// `mergeboard-tools calibrate OBSERVED.csv [DESIGN] [options]`: fits the shares of the player
// models to observed first-try rates per level, prints the fit and writes a population file
// that `sim` and `tune` take. See docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int CalibrateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
