#include "tools/Usage.h"

#include <algorithm>
#include <sstream>

namespace tools {

bool AsksForHelp(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end();
}

std::string CommandUsage(const std::string& usage, const std::string& command) {
    const std::string tool = "mergeboard-tools ";
    std::istringstream in(usage);
    std::string line, mine, closing;
    bool inCommand = false, found = false;
    while (std::getline(in, line)) {
        size_t at = line.find(tool);
        if (at != std::string::npos) {
            std::string rest = line.substr(at + tool.size());
            inCommand = rest == command || rest.rfind(command + " ", 0) == 0;
            found = found || inCommand;
            // The first line's "usage:" prefix, so the answer reads as the whole text does.
            if (inCommand) mine += "usage: " + line.substr(at) + '\n';
        } else if (inCommand && !line.empty() && line[0] == ' ') {
            mine += line + '\n';  // "usage: " is as wide as the indent, so columns hold
        } else {
            inCommand = false;
            if (!line.empty() && line[0] != ' ') closing += line + '\n';
        }
    }
    return found ? mine + closing : "";
}

}  // namespace tools
