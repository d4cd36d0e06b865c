// `mergeboard-tools tune FILE [options]`: tunes the design in FILE to a target curve and writes
// DIR/LvDesign.json (or DIR/remote-config.json for a whole remote-configuration document),
// DIR/before.csv, DIR/after.csv and DIR/report.html. See docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int TuneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
