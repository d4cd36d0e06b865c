// `mergeboard-tools check FILE...`: one line per finding, errors before warnings, then a line
// per file with its counts. Exit code 1 when any file has an error, else 0.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
