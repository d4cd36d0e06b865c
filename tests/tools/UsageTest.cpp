// `--help` after a command answers with that command's usage and exit code 0, wherever it
// stands among the command's words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/Usage.h"

namespace {

namespace fs = std::filesystem;

// The args are pasted unquoted into a shell command, so the shell splits them into words; names
// needs to be only the beginning of the output.
struct HelpCase {
    std::string args;
    std::string names;  // the command's usage line
};

TEST(ToolsHelp, EachCommandPrintsItsOwnUsageAndExitsZero) {
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's output.
    fs::path out = fs::temp_directory_path() / ("mb-tools-help-" + std::to_string(::getpid()));
    for (const HelpCase& c : {HelpCase{"sim --help", "usage: mergeboard-tools sim [FILE]"},
                              HelpCase{"sim --seeds 2 --help", "usage: mergeboard-tools sim"},
                              HelpCase{"check --help", "usage: mergeboard-tools check FILE..."},
                              HelpCase{"tune --help", "usage: mergeboard-tools tune FILE"},
                              HelpCase{"report --help", "usage: mergeboard-tools report"}}) {
        // The quotes let both paths contain spaces, and 2>&1 sends the error stream to the same
        // file, so the "unknown option" check below covers both streams.
        std::string cmd = std::string("\"") + MERGEBOARD_TOOLS_BIN + "\" " + c.args + " > \"" +
                          out.string() + "\" 2>&1";
        int status = std::system(cmd.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args << "\n" << text.str();
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(text.str().rfind(c.names, 0), 0u) << c.args << "\n" << text.str();
        EXPECT_EQ(text.str().find("unknown option"), std::string::npos) << c.args;
    }
    fs::remove(out);
}

TEST(ToolsHelp, CommandUsageTakesOnlyThatCommandsLines) {
    const std::string usage =
        "usage: mergeboard-tools a X\n"
        "       mergeboard-tools ab [Y]\n"
        "                           [Z]\n"
        "See the guide.\n";
    // "a" is also the beginning of "ab", so the command has to match as a whole word.
    EXPECT_EQ(tools::CommandUsage(usage, "a"), "usage: mergeboard-tools a X\nSee the guide.\n");
    EXPECT_EQ(tools::CommandUsage(usage, "ab"),
              "usage: mergeboard-tools ab [Y]\n"
              "                           [Z]\n"
              "See the guide.\n");
    // "b" ends "ab" but is no command: the answer is empty, without even the closing guide line.
    EXPECT_EQ(tools::CommandUsage(usage, "b"), "");
}

}  // namespace
