// The headless driver end to end, through the real binary: frames, dump, errors and exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

// What one run of the binary left behind, copied into memory because its folder is deleted before
// the test looks at it.
struct RunResult {
    // Stays -1 unless the command exits normally; a real exit status is 0 to 255, so the two
    // cannot be mixed up.
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> dataFiles;  // names left in the data folder
};

// A file that cannot be opened gives an empty string, not an error, so missing output looks the
// same as no output.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the binary with `script` on standard input in a fresh data folder.
RunResult RunDriver(const std::string& script, const std::string& extraArgs = "",
                    const std::function<void(const std::filesystem::path&)>& seedData = {}) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // runs within one process apart.
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("mb-driver-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids are reused, so a folder left by an interrupted run could otherwise pass its
    // files on to this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // shell opens it as standard input.
    std::ofstream(dir / "script.txt") << script;
    // Only a seeded run finds its data folder already there; otherwise the binary has to make it.
    // Seeding must come before the command starts, since it stands for what an earlier session
    // left.
    if (seedData) {
        fs::create_directories(dir / "data");
        seedData(dir / "data");
    }
    // The extra arguments follow the default --data-dir, so a test can pass its own; the
    // unusable-folder cases below rely on the later one being used.
    std::string cmd = std::string(MERGEBOARD_BIN) + " --headless --data-dir " +
                      (dir / "data").string() + " " + extraArgs + " < " +
                      (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2> " +
                      (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    RunResult r;
    // The value from system is a wait status, not the exit code: on Linux an exit with 2 arrives
    // as 512, and WEXITSTATUS means something only when WIFEXITED holds.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir / "out.txt");
    r.err = ReadFile(dir / "err.txt");
    std::error_code ec;
    // With the error code passed in, a missing data folder ends the loop at once instead of
    // throwing, and the list stays empty.
    for (auto it = fs::directory_iterator(dir / "data", ec); !ec && it != fs::directory_iterator();
         ++it)
        r.dataFiles.push_back(it->path().filename());
    fs::remove_all(dir);
    return r;
}

}  // namespace

TEST(Driver, WaitOneSecondThenDumpShowsSixtyFrames) {
    RunResult r = RunDriver("wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole output is parsed as one document, so a second JSON value or a stray log line would
    // throw and fail the test.
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 60);
    EXPECT_DOUBLE_EQ(j["time"].get<double>(), 1.0);
    EXPECT_EQ(j["scene"], "GamePlay");
}

TEST(Driver, EveryOutputLineIsOneJsonObject) {
    // Of these lines only the first dump and prefs print anything: the comment and the blank line
    // are skipped, frames is silent, and the last dump comes after quit.
    RunResult r =
        RunDriver("# comment\n\nframes 3   # trailing comment\ndump\nprefs\nquit\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);  // logs never reach standard output
        EXPECT_TRUE(j.is_object());
        ++count;
    }
    EXPECT_EQ(count, 2);  // nothing runs after quit
}

TEST(Driver, BadLinesNameTheLineAndExitWithTwo) {
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        {"dump\nfly away\n", "line 2: unknown command 'fly'"},
        {"wait -1\n", "line 1: "},
        {"wait soon\n", "line 1: "},
        {"frames 2.5\n", "line 1: "},
        {"\n\npress 10\n", "line 3: "},
        {"dump extra\n", "line 1: "},
        // Runs too long to be meant, counts that overflow, dates past the calendar: refused,
        // not run for ever or clamped in silence.
        {"wait 1e30\n", "line 1: wait: 1e30 seconds is more than one command may run"},
        {"wait 1e400\n", "line 1: wait expects SECONDS"},
        {"frames 99999999999999999999\n", "line 1: frames: 99999999999999999999 is more"},
        {"frames 6000000\n", "line 1: frames: 6000000 is more"},
        {"dump\nuntil state=END 1e20\n", "line 2: until: 1e20 seconds is more"},
        {"until scene=GamePlay 1e20\n", "line 1: until: 1e20 seconds is more"},
        {"clock +1e300\n", "line 1: clock: +1e300 seconds goes past 9999-12-31"},
    };
    for (const Case& c : cases) {
        RunResult r = RunDriver(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " -> " << r.err;
    }
}

TEST(Driver, BadOptionsExitWithTwo) {
    for (const char* args : {"--screen 100", "--seed x", "--frobnicate"}) {
        RunResult r = RunDriver("dump\n", args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Driver, HelpPrintsTheUsageAndExitsWithZero) {
    RunResult r = RunDriver("", "--help");
    EXPECT_EQ(r.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(r.out.rfind("usage: mergeboard", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--remote-config"), std::string::npos);
}

TEST(Driver, ScriptsAndDataFoldersThatCannotBeUsedExitWithTwo) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("mb-driver-paths-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A regular file in the middle of a path: no folder can be created beneath it, even by root,
    // so the case does not depend on who runs the tests. /proc serves the same end for a folder
    // that exists but takes no new files.
    std::ofstream(dir / "plain-file") << "x";
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--script " + dir.string(), "cannot read the script"},
        {"--script " + (dir / "missing.txt").string(), "cannot read the script"},
        {"--data-dir " + (dir / "plain-file" / "data").string(), "cannot be created"},
        {"--data-dir /proc", "cannot be written"},
    };
    for (const Case& c : cases) {
        RunResult r = RunDriver("dump\n", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " -> " << r.err;
    }
    fs::remove_all(dir);
}

TEST(Driver, UnreadablePreferenceStoreIsMovedAsideAndTheGameStartsFresh) {
    RunResult r = RunDriver("prefs\n", "", [](const std::filesystem::path& data) {
        std::ofstream(data / "prefs.db") << "this is not a database, just some stray bytes";
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Fresh: nothing but the new install's identity, made before the first scene.
    auto fresh = nlohmann::json::parse(r.out);
    // The exact count matters: any value salvaged from the damaged store, or written early by the
    // game, would make it more than two.
    EXPECT_EQ(fresh.size(), 2u) << r.out;
    EXPECT_TRUE(fresh.contains("InstallId") && fresh.contains("InstallFirstStart")) << r.out;
    EXPECT_NE(r.err.find("[error]"), std::string::npos);
    bool movedAside = false;
    // Only the start of the name is compared; whatever follows the last dash is left open.
    for (const auto& name : r.dataFiles) movedAside |= name.rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_TRUE(movedAside);
}
