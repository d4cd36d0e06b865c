// mergeboard-tools: the level designer's tools. `check` validates documents, `sim` plays the
// game headless with scripted players, `tune` adjusts a design until `sim` meets a target curve,
// `report` reads real players' events; `extend` grows a design, `publish` writes the remote
// document, `calibrate` fits the players.
#include <iostream>
#include <string>
#include <vector>

#include "tools/CalibrateCommand.h"
#include "tools/CheckCommand.h"
#include "tools/ExtendCommand.h"
#include "tools/PublishCommand.h"
#include "tools/ReportCommand.h"
#include "tools/SimCommand.h"
#include "tools/TuneCommand.h"
#include "tools/Usage.h"

namespace {

// CommandUsage cuts one command's help out of this text, so its layout matters. A line with
// "mergeboard-tools " starts a command, indented lines without it continue that command, and an
// unindented line closes the text and is added to every command's help. For example, "tune --help"
// prints the three tune lines and then the "See docs" line.
const char* kUsage =
    "usage: mergeboard-tools check FILE...\n"
    "       mergeboard-tools sim [FILE] [--levels A-B|N] [--players LIST] [--seeds N|LIST]\n"
    "                            [--max-tries N] [--jobs N] [--out DIR] [--population FILE]\n"
    "       mergeboard-tools tune FILE [--out DIR] [--player P] [--normal LO-HI] [--boss LO-HI]\n"
    "                            [--battle LO-HI] [--most-tries N] [--nomerge-through N]\n"
    "                            [--probes N] [--population FILE] [sim options]\n"
    "       mergeboard-tools extend FILE --to N [--out DIR] [tune options]\n"
    "       mergeboard-tools publish [FILE] [--design FILE] [--tuning FILE] [--version V]\n"
    "                            [--out FILE] [--experiment ID --variant FILE [--weight W]\n"
    "                            [--audience all|new] [--start DATE]]\n"
    "       mergeboard-tools calibrate (OBSERVED.csv | EVENTS.jsonl... | --clickhouse URL\n"
    "                            [--clickhouse-user NAME]) [DESIGN] [--out FILE] [--players LIST]\n"
    "                            [--seeds N|LIST] [--max-tries N] [--jobs N]\n"
    "       mergeboard-tools report (FILE... | --clickhouse URL [--clickhouse-user NAME])\n"
    "                            [--out DIR] [--design FILE [--sim-csv FILE | sim options]]\n"
    "See docs/level-design.md.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::cout << kUsage;
        // The same text is printed either way, but a call without a command counts as a mistake
        // and gives 2, while asking for help gives 0.
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    // The commands expect only their own words; left in, "tune" would be taken by TuneCommand as
    // its FILE.
    args.erase(args.begin());
    // --help anywhere among the words wins over running the command. The usage is empty for a name
    // the text does not list, so an unknown command with --help falls through to the error at the
    // end.
    if (std::string usage = tools::CommandUsage(kUsage, command);
        !usage.empty() && tools::AsksForHelp(args)) {
        std::cout << usage;
        return 0;
    }
    // Each command's return value becomes the exit status of the process.
    if (command == "check") return tools::CheckCommand(args, std::cout, std::cerr);
    if (command == "sim") return tools::SimCommand(args, std::cout, std::cerr);
    if (command == "tune") return tools::TuneCommand(args, std::cout, std::cerr);
    if (command == "report") return tools::ReportCommand(args, std::cout, std::cerr);
    if (command == "calibrate") return tools::CalibrateCommand(args, std::cout, std::cerr);
    if (command == "publish") return tools::PublishCommand(args, std::cout, std::cerr);
    if (command == "extend") return tools::ExtendCommand(args, std::cout, std::cerr);
    // Goes to the error stream, unlike the help that was asked for, and gives 2 as TuneCommand
    // does for bad arguments.
    std::cerr << "mergeboard-tools: unknown command '" << command << "'\n" << kUsage;
    return 2;
}
