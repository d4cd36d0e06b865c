// `mergeboard-tools tune FILE [options]`: tunes the design in FILE to a target curve and writes
// DIR/LvDesign.json (or DIR/remote-config.json for a whole remote-configuration document),
// DIR/before.csv, DIR/after.csv and DIR/report.html. See docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/Args.h"
#include "tools/Tune.h"

namespace tools {

// The target's options (--player, --normal, --boss, --each-normal, --each-boss, --battle,
// --most-tries, --nomerge-through) and --probes; true when `option` was one of them (with
// `error` set when its value is bad).
bool TakeTargetOption(const std::string& option, ArgReader& args, TuneTarget& target, int& probes,
                      std::string& error);

int TuneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
