// End to end: thirty autoplayed levels from a fresh data folder, and autoplay's bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that cannot be opened reads as an empty string, so a run that wrote nothing shows up in
// the checks that follow.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game binary to its end inside the constructor and keeps its exit code, its parsed
// output lines and its error text. The folder is deleted before the constructor returns, so these
// fields are all that is left of the run.
struct Script {
    int exitCode = -1;
    std::vector<Json> lines;
    std::string errors;
    explicit Script(const std::string& script) {
        // The process id keeps test processes running side by side apart. Scripts within one
        // process share the name, so the folder is emptied first to give each a fresh start.
        fs::path dir =
            fs::temp_directory_path() / ("mergeboard-auto-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the binary reads it.
        std::ofstream(dir / "s.txt") << script;
        std::string cmd = std::string("\"") + MERGEBOARD_BIN + "\" --headless --data-dir \"" +
                          (dir / "data").string() + "\" --script \"" + (dir / "s.txt").string() +
                          "\" > \"" + (dir / "out.txt").string() + "\" 2> \"" +
                          (dir / "err.txt").string() + "\"";
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code; -1 stands for a shell that did not
        // exit normally.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream out(ReadAll(dir / "out.txt"));
        // Parsing with exceptions off turns a malformed line into a discarded value, which later
        // fails is_object() instead of throwing here.
        for (std::string line; std::getline(out, line);)
            lines.push_back(Json::parse(line, nullptr, false));
        errors = ReadAll(dir / "err.txt");
        fs::remove_all(dir);
    }
};

TEST(Autoplay, ThirtyLevelsFromAFreshStart) {
    Script r("autoplay 30\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_GE(r.lines.size(), 30u);
    ASSERT_EQ(r.lines.size(), 30u) << "one line a level played";
    // The level the next line should report. It moves on only after a win: WIN, LOSE, WIN must
    // report levels 0, 1, 1 and leaves 2 here.
    int expected = 0;
    for (const Json& l : r.lines) {
        ASSERT_TRUE(l.is_object());
        std::vector<std::string> keys;
        for (auto& [k, v] : l.items()) keys.push_back(k);
        // The JSON object keeps its keys sorted, so this comparison is independent of the order
        // printed and also catches a missing or additional key.
        EXPECT_EQ(keys, (std::vector<std::string>{"battleSeconds", "coins", "level", "result"}));
        EXPECT_EQ(l["level"], expected) << l;
        ASSERT_TRUE(l["result"] == "WIN" || l["result"] == "LOSE") << l;
        if (l["result"] == "WIN") ++expected;
        EXPECT_GT(l["battleSeconds"].get<double>(), 0) << l;
        EXPECT_LE(l["battleSeconds"].get<double>(), 300) << l;
        EXPECT_GE(l["coins"].get<double>(), 0) << l;
    }
    EXPECT_EQ(r.lines[0]["result"], "WIN") << "the first level's preset wins";
    // By now the counter equals the number of wins, so this asks for at least 20 out of 30.
    EXPECT_GE(expected, 20) << "a sensible player gets well along in thirty battles";
}

// Players of one kind differ from seed to seed: a handful of seeds covers each choice both
// ways, and a lost battle makes a player change its ways.
TEST(Autoplay, SeedsGiveEveryStyle) {
    std::set<bool> favoursDino, highestFirst, forward;
    std::set<float> close;
    int changed = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        app::PlayerStyle s = app::StyleForSeed(seed);
        favoursDino.insert(s.favoursDino);
        highestFirst.insert(s.highestPairFirst);
        forward.insert(s.dinosForward);
        close.insert(s.closePrices);
        app::PlayerStyle again = app::StyleForSeed(seed);
        EXPECT_EQ(again.favoursDino, s.favoursDino) << "the same seed, the same player";
        EXPECT_EQ(again.closePrices, s.closePrices);
        app::PlayerStyle after = app::StyleForSeed(seed, 1);
        // Adds at most 1 per seed however many traits differ, so the bound of 6 below means six of
        // the eight seeds.
        changed += after.favoursDino != s.favoursDino || after.closePrices != s.closePrices ||
                   after.highestPairFirst != s.highestPairFirst ||
                   after.dinosForward != s.dinosForward;
    }
    // A set of bools reaches size 2 only when both values have turned up among the seeds.
    EXPECT_EQ(favoursDino.size(), 2u);
    EXPECT_EQ(highestFirst.size(), 2u);
    EXPECT_EQ(forward.size(), 2u);
    EXPECT_GE(close.size(), 3u);
    EXPECT_GE(changed, 6) << "a loss changes most players' ways";
}

TEST(Autoplay, BadCountIsRefused) {
    // Each argument brings its own leading space, so the lines run are "autoplay", "autoplay 0",
    // "autoplay x" and "autoplay 3 4": no count, zero, not a number, and one argument too many.
    for (const char* arg : {"", " 0", " x", " 3 4"}) {
        Script r(std::string("autoplay") + arg + "\n");
        EXPECT_EQ(r.exitCode, 2) << arg;
        EXPECT_NE(r.errors.find("autoplay expects N"), std::string::npos) << r.errors;
    }
}

}  // namespace
