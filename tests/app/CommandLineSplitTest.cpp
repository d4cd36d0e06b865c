// A script line splits into the words a stream's >> reads from it (the split the driver always
// had), without a stream: every kind of white space, runs of it, comments, a line end of CR LF.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.h"

namespace {

std::vector<std::string> StreamWords(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST(CommandLineSplit, GivesTheWordsAStreamReads) {
    const std::string cases[] = {
        "",
        "   ",
        "dump",
        "  press 10 20  ",
        "wait\t0.5",
        "frames 3\r",
        "tap\v\fcard\r\n",
        "move 1 2 # to the card",
        "# only a comment",
        "wait 1#no space before the comment",
        "caf\xc3\xa9 \xa0x",  // bytes past ASCII are no white space in the C locale
        "\t\tbuy  \t  \r",
    };
    for (const std::string& line : cases)
        EXPECT_EQ(app::SplitCommandLine(line), StreamWords(line)) << line;
}

}  // namespace
