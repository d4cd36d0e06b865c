// Progress survives SIGKILL: the real binary plays (wins levels, buys, merges) and is killed at
// random moments; after each restart the store must hold exactly what the last commit the
// binary finished wrote, or the one it had begun (the frame in progress), and open cleanly.
// MERGEBOARD_KILLS=N runs N kills instead of the suite's few.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>

#include "tests/app/ScriptRun.h"

namespace apptest {
namespace {

struct KillRun {
    std::vector<Json> lines;  // every JSON line the binary finished before it died
    bool exitedByItself = false;
    int exitCode = 0;
};

// Starts the binary on `script`, lets it run `runFor`, kills it and collects its output.
KillRun RunAndKill(const fs::path& dir, std::chrono::milliseconds runFor) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        int err = open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        close(out[0]);
        std::string data = (dir / "data").string(), script = (dir / "script.txt").string();
        execl(MERGEBOARD_BIN, MERGEBOARD_BIN, "--headless", "--data-dir", data.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + runFor;
    char buf[65536];
    bool open = true;
    while (open) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) open = false;
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    KillRun run;
    run.exitedByItself = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    // Only whole lines count: a line cut by the kill was never finished.
    size_t end = text.rfind('\n');
    std::istringstream lines(end == std::string::npos ? "" : text.substr(0, end + 1));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') run.lines.push_back(Json::parse(line, nullptr, false));
    return run;
}

void Apply(Json& store, const Json& batch) {
    if (batch.value("clear", false)) store = Json::object();
    for (const Json& key : batch["deletes"]) store.erase(key.get<std::string>());
    for (auto& [key, value] : batch["sets"].items()) store[key] = value;
}

struct KillFigures {
    int kills = 0, failedRestarts = 0, storesMovedAside = 0, progressLost = 0;
    int killedMidCommit = 0;  // the store already held the commit that had begun
    int maxLevel = 0;
};

class KillTest : public ScriptTest {};

TEST_F(KillTest, AKillLosesAtMostTheFrameInProgress) {
    int kills = 12;
    if (const char* n = std::getenv("MERGEBOARD_KILLS")) kills = std::max(1, std::atoi(n));
    unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    // Mostly inside the play; a few before the first frame or in the middle of start-up.
    std::uniform_int_distribution<int> runMs(20, 600);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::ofstream(dir / "script.txt") << "prefs\ncommits\nautoplay 100000\n";

    KillFigures f;
    std::optional<Json> base;  // the store as the last run loaded it; empty at first
    Json done = Json::object();
    std::optional<Json> begun;  // a batch begun and not seen done
    bool sawMerge = false;
    // After the planned kills, runs of two seconds (each killed as well) go on until the game
    // has won a level and merged, however slow this machine is; the last run only checks.
    constexpr int kMoreRuns = 10;
    bool last = false;
    for (int i = 0; !last; ++i) {
        last = i >= kills && ((f.maxLevel >= 1 && sawMerge) || i >= kills + kMoreRuns);
        KillRun run = RunAndKill(dir, std::chrono::milliseconds(i < kills ? runMs(rng) : 2000));
        if (run.exitedByItself) ++f.failedRestarts;
        if (!last) ++f.kills;
        std::string errors = ReadAll(dir / "err.txt");
        for (const auto& file : fs::directory_iterator(dir / "data"))
            if (file.path().filename().string().find(".corrupt-") != std::string::npos)
                ++f.storesMovedAside;
        EXPECT_EQ(errors.find("Preferences:"), std::string::npos) << errors;
        if (run.lines.empty()) continue;  // killed before the store was read: nothing ran

        const Json& loaded = run.lines[0];
        if (base) {
            Json withBegun = done;
            if (begun) Apply(withBegun, *begun);
            if (loaded == done) {
            } else if (begun && loaded == withBegun) {
                ++f.killedMidCommit;
            } else {
                ++f.progressLost;
                ADD_FAILURE() << "restart " << i << " read " << loaded.dump() << "\nlast done "
                              << done.dump();
            }
        }
        base = loaded;
        done = loaded;
        begun.reset();
        for (size_t l = 1; l < run.lines.size(); ++l) {
            const Json& line = run.lines[l];
            if (!line.contains("commit")) continue;
            if (line["commit"] == "begin") {
                begun = line;
            } else if (begun) {
                Apply(done, *begun);
                begun.reset();
            }
        }
        f.maxLevel = std::max(f.maxLevel, done.value("lv", 0));
        std::string ally = done.value("AllyData", "");
        sawMerge = sawMerge || ally.find("\"lv\":2") != std::string::npos;
    }
    std::cout << "kills " << f.kills << ", failed restarts " << f.failedRestarts
              << ", stores moved aside " << f.storesMovedAside << ", progress lost "
              << f.progressLost << ", killed mid-commit " << f.killedMidCommit << ", level reached "
              << f.maxLevel << '\n';
    EXPECT_EQ(f.failedRestarts, 0);
    EXPECT_EQ(f.storesMovedAside, 0);
    EXPECT_EQ(f.progressLost, 0);
    EXPECT_GE(f.maxLevel, 1) << "the runs won levels";
    EXPECT_TRUE(sawMerge) << "the runs merged units";
    EXPECT_GT(done.value("coin", 0.0), 0.0);
}

}  // namespace
}  // namespace apptest
