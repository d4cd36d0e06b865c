// `mergeboard-tools publish [FILE] [options]`: writes the remote-configuration document the
// game reads, with a version and the date, refusing one the checker finds errors in. See
// docs/level-design.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int PublishCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
