// `mergeboard-tools extend FILE --to N [options]`: grows the design in FILE to N levels and
// tunes the new ones, writing DIR/LvDesign.json (or DIR/remote-config.json for a whole
// remote-configuration document), DIR/extend.csv and DIR/report.html. See
// docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int ExtendCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
