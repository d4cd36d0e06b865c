// Games run in forked children: the parent never starts an engine, so each child begins from a
// clean process and nothing of one game leaks into another.
#include "tools/Sim.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tools/GameRun.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// What the parent remembers about a child until it is reaped, keyed by process id in RunSim.
struct Running {
    GamePlan plan;
    fs::path dir;
    Clock::time_point start;
};

// Keeps the end of the file, where a failing game's last words are, and marks a cut with dots. A
// missing file gives an empty text.
std::string ReadTail(const fs::path& p, size_t maxBytes) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > maxBytes ? "..." + text.substr(text.size() - maxBytes) : text;
}

// The child: its output and log go to files in its folder; the exit code says how it went.
[[noreturn]] void RunChild(const GamePlan& plan, const fs::path& dir) {
    // Both streams share one descriptor, so their output lands in a single file. If it cannot be
    // opened, the child keeps the parent's streams.
    int log = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close(log);
    }
    // An empty string means success. Otherwise the reason goes to the redirected error stream, so
    // it ends up in the log tail that RunSim reports.
    std::string err = PlayGame(plan, (dir / "rows.csv").string());
    if (!err.empty()) std::fprintf(stderr, "\nsim: %s\n", err.c_str());
    // _exit skips the exit handlers and static destructors inherited from the parent, but it does
    // not flush stdio either, so that is done by hand first.
    std::fflush(nullptr);
    ::_exit(err.empty() ? 0 : 1);
}

// `owned` tells RunSim whether to delete the folder at the end. An empty path means that none
// could be made.
fs::path MakeWorkDir(const std::string& wanted, bool& owned) {
    owned = wanted.empty();
    if (!owned) {
        fs::create_directories(wanted);
        return wanted;
    }
    std::string tmpl = (fs::temp_directory_path() / "mergeboard-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer and
    // `tmpl` then holds the real name.
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// One game per player and seed, in that order.
std::vector<GamePlan> PlanGames(const SimOptions& options, const fs::path& config) {
    std::vector<GamePlan> queue;
    std::vector<SimGame> games;
    for (app::PlayerModel p : options.players)
        for (unsigned seed : options.seeds) games.emplace_back(p, seed);
    // A population game already in the list is not added again, since two games with the same
    // player and seed would share one folder.
    for (const SimGame& g : options.games)
        if (std::find(games.begin(), games.end(), g) == games.end()) games.push_back(g);
    for (const auto& [p, seed] : games) {
        GamePlan plan;
        plan.player = p;
        plan.seed = seed;
        plan.firstLevel = options.firstLevel;
        plan.lastLevel = options.lastLevel;
        plan.maxTries = options.maxTries;
        plan.remoteConfig = config.string();
        // RunSim builds the same PLAYER-SEED name for its working folders, and a resumed run finds
        // its saved game by it, so the format must stay the same between runs.
        std::string name = std::string(app::PlayerModelName(p)) + "-" + std::to_string(seed);
        if (!options.keepDir.empty()) plan.keepIn = (fs::path(options.keepDir) / name).string();
        if (!options.resumeDir.empty()) {
            plan.resumeFrom = (fs::path(options.resumeDir) / name).string();
            if (!fs::exists(fs::path(plan.resumeFrom) / "data")) continue;
        }
        queue.push_back(plan);
    }
    return queue;
}

}  // namespace

int EffectiveJobs(int requested) {
    if (requested > 0) return requested;
    // hardware_concurrency may return 0 when the number is unknown; one job is used then.
    unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

SimResult RunSim(const SimOptions& options) {
    SimResult result;
    result.jobs = EffectiveJobs(options.jobs);
    bool owned = false;
    std::error_code ec;
    fs::path work = MakeWorkDir(options.workDir, owned);
    if (work.empty()) {
        result.errors.push_back("cannot make a working folder");
        return result;
    }
    fs::path config = work / "remote-config.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before any child is started.
    std::ofstream(config) << options.remoteConfig;

    std::vector<GamePlan> queue = PlanGames(options, config);
    // Counted after planning, so games skipped for want of a saved one are not included.
    result.games = static_cast<int>(queue.size());

    std::fflush(nullptr);  // a child must not write the parent's buffered output again
    Clock::time_point begin = Clock::now();
    std::map<pid_t, Running> running;
    size_t next = 0;
    std::vector<fs::path> finished;
    // Fills the free places, then waits for one child to end, until nothing is queued or running.
    // With 3 jobs and 5 games, three start at once and each of the other two starts when a place
    // falls free.
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && static_cast<int>(running.size()) < result.jobs) {
            GamePlan plan = queue[next++];
            fs::path dir = work / (std::string(app::PlayerModelName(plan.player)) + "-" +
                                   std::to_string(plan.seed));
            // A working folder named by the caller may hold an earlier run's files, and the game
            // must begin with empty data.
            fs::remove_all(dir, ec);
            fs::create_directories(dir / "data", ec);
            plan.dataDir = (dir / "data").string();
            pid_t pid = ::fork();
            // RunChild never returns, so only the parent goes past this line.
            if (pid == 0) RunChild(plan, dir);
            // This game is given up with an error and the next one is tried; it never enters
            // `running`.
            if (pid < 0) {
                result.errors.push_back("cannot start a game process");
                continue;
            }
            running[pid] = Running{plan, dir, Clock::now()};
        }
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, 0);
        // Reached when there is no child to wait for, for example when every fork failed; without
        // the break the loop could go on for ever.
        if (pid < 0) break;
        auto it = running.find(pid);
        // waitpid accepts any child of this process, so one that was not started here is passed
        // over.
        if (it == running.end()) continue;
        Running done = it->second;
        running.erase(it);
        result.gameSeconds += std::chrono::duration<double>(Clock::now() - done.start).count();
        // A game ended by a signal has no exit code and counts as failed, as does any code but 0.
        bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok)
            result.errors.push_back(std::string("game ") + app::PlayerModelName(done.plan.player) +
                                    " seed " + std::to_string(done.plan.seed) + " failed:\n" +
                                    ReadTail(done.dir / "output.txt", 600));
        // Failed games are listed too, so the rows they wrote before failing are still collected.
        finished.push_back(done.dir);
    }
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();

    for (const fs::path& dir : finished) {
        std::ifstream in(dir / "rows.csv");
        for (std::string line; std::getline(in, line);)
            if (auto row = ParseCsvLine(line)) result.rows.push_back(*row);
    }
    // Players that came only with the population get the rank after the last listed one: with two
    // players listed the ranks are 0 and 1, and all others share 2 and are ordered by name.
    auto playerRank = [&](const std::string& name) {
        for (size_t i = 0; i < options.players.size(); ++i)
            if (name == app::PlayerModelName(options.players[i])) return static_cast<int>(i);
        return static_cast<int>(options.players.size());
    };
    // Games end in an order that depends on timing and the number of jobs; sorting takes that out
    // of the table.
    std::sort(result.rows.begin(), result.rows.end(), [&](const LevelRow& a, const LevelRow& b) {
        if (a.level != b.level) return a.level < b.level;
        if (a.player != b.player) {
            int ra = playerRank(a.player), rb = playerRank(b.player);
            return ra != rb ? ra < rb : a.player < b.player;
        }
        return a.seed < b.seed;
    });
    // Only a folder made here is removed. One named by the caller stays, with its logs and rows.
    if (owned) fs::remove_all(work, ec);
    return result;
}

}  // namespace tools
