// `--help` after a command: the lines of the tools' usage text that belong to that command, so
// `mergeboard-tools sim --help` answers with sim's usage and a command added to the text needs
// nothing more here.
#pragma once

#include <string>
#include <vector>

namespace tools {

// True when `--help` is among a command's words.
bool AsksForHelp(const std::vector<std::string>& args);
// The lines of `usage` from the one naming `mergeboard-tools COMMAND` up to the next command's
// (their continuation lines with them), then the usage's closing lines; empty when no line
// names the command.
std::string CommandUsage(const std::string& usage, const std::string& command);

}  // namespace tools
