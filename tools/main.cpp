// mergeboard-tools: the level designer's tools. `check` validates documents, `sim` plays the
// game headless with scripted players, `tune` adjusts a design until `sim` meets a target curve,
// `report` reads real players' events.
#include <iostream>
#include <string>
#include <vector>

#include "tools/CheckCommand.h"
#include "tools/ReportCommand.h"
#include "tools/SimCommand.h"
#include "tools/TuneCommand.h"
#include "tools/Usage.h"

namespace {

const char* kUsage =
    "usage: mergeboard-tools check FILE...\n"
    "       mergeboard-tools sim [FILE] [--levels A-B|N] [--players LIST] [--seeds N|LIST]\n"
    "                            [--max-tries N] [--jobs N] [--out DIR]\n"
    "       mergeboard-tools tune FILE [--out DIR] [--player P] [--normal LO-HI] [--boss LO-HI]\n"
    "                            [--battle LO-HI] [--most-tries N] [--nomerge-through N]\n"
    "                            [--probes N] [sim options]\n"
    "       mergeboard-tools report (FILE... | --clickhouse URL [--clickhouse-user NAME])\n"
    "                            [--out DIR] [--design FILE [--sim-csv FILE | sim options]]\n"
    "See docs/level-design.md.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (std::string usage = tools::CommandUsage(kUsage, command);
        !usage.empty() && tools::AsksForHelp(args)) {
        std::cout << usage;
        return 0;
    }
    if (command == "check") return tools::CheckCommand(args, std::cout, std::cerr);
    if (command == "sim") return tools::SimCommand(args, std::cout, std::cerr);
    if (command == "tune") return tools::TuneCommand(args, std::cout, std::cerr);
    if (command == "report") return tools::ReportCommand(args, std::cout, std::cerr);
    std::cerr << "mergeboard-tools: unknown command '" << command << "'\n" << kUsage;
    return 2;
}
