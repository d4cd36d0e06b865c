// A population of headless installs for end-to-end tests of the live loop: each install is a
// data folder of its own with a seed, a player model and sessions spread over simulated days
// (--now), played by the driver's `autoplay`. Sessions run as real processes, at most four at
// once, and may be SIGKILLed part way. Reusable: a test plans the population, points it at a
// collector (settings.json) and plays rounds of sessions, then reads each install's own events.
//
//   auto installs = population::Plan(root, 40);
//   population::PointAt(installs, url, key);
//   population::PlayRound(installs, 0, {});      // every install's first session
//   population::ReadEvents(installs[3].dataDir)  // its events.jsonl lines, oldest first
//   population::SessionOutput(installs[3], 0)    // what the driver printed in that session
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace population {

namespace fs = std::filesystem;

inline const char* const kPlayers[] = {"sensible", "nomerge", "cautious"};

struct Install {
    fs::path dataDir;
    int seed = 1;
    std::string player = "sensible";
    std::vector<std::string> sessionTimes;  // --now of each session, "yyyy-MM-dd HH:mm:ss"
    int levelsPerSession = 3;
    // More options for every session (a test of experiments adds --remote-config FILE).
    std::vector<std::string> extraArgs;
    // Script lines after the autoplay of every session (a test of experiments adds "dump").
    std::string afterAutoplay;
};

// `count` installs under `root`: seeds 1..count, the three player models in turn, first starts
// over five days from 2027-01-10, later sessions 0, 1, 3 and 7 days after (some skip days).
inline std::vector<Install> Plan(const fs::path& root, int count, int sessions = 4) {
    std::vector<Install> out;
    const int offsets[] = {0, 1, 3, 7, 8, 14};
    for (int i = 0; i < count; ++i) {
        Install in;
        in.dataDir = root / ("install" + std::to_string(i));
        in.seed = i + 1;
        in.player = kPlayers[i % 3];
        in.levelsPerSession = 2 + i % 3;
        for (int s = 0; s < sessions; ++s) {
            int day = 10 + i % 5 + offsets[s % 6] + (i % 4 == 3 && s > 0 ? 1 : 0);
            int hour = 8 + (i * 7 + s * 5) % 14;
            char when[32];
            std::snprintf(when, sizeof when, "2027-01-%02d %02d:%02d:00", day, hour, (i * 13) % 60);
            in.sessionTimes.push_back(when);
        }
        fs::create_directories(in.dataDir);
        out.push_back(std::move(in));
    }
    return out;
}

// Writes each install's settings.json with the collector's address and key.
inline void PointAt(const std::vector<Install>& installs, const std::string& url,
                    const std::string& key) {
    nlohmann::json s = {{"analytics_url", url}, {"analytics_key", key}};
    for (const Install& in : installs) std::ofstream(in.dataDir / "settings.json") << s.dump();
}

struct SessionResult {
    int exitCode = -1;
    bool killed = false;
};

// One session: `autoplay` of the install's levels (or `script` when given), then quit.
// killAfterMs >= 0: SIGKILL that many milliseconds after the start (if still running).
inline SessionResult PlaySession(const Install& in, int session, int killAfterMs = -1,
                                 const std::string& script = "") {
    fs::path scriptPath = in.dataDir / ("session" + std::to_string(session) + ".txt");
    std::ofstream(scriptPath) << (script.empty()
                                      ? "autoplay " + std::to_string(in.levelsPerSession) + " " +
                                            in.player + "\n" + in.afterAutoplay
                                      : script);
    std::string now = in.sessionTimes.at(static_cast<size_t>(session) % in.sessionTimes.size());
    std::string seed = std::to_string(in.seed);
    std::string out = (in.dataDir / ("session" + std::to_string(session) + ".out")).string();
    std::vector<std::string> args = {
        MERGEBOARD_BIN, "--headless", "--data-dir", in.dataDir.string(), "--seed",
        seed,           "--now",      now,          "--script",          scriptPath.string()};
    args.insert(args.end(), in.extraArgs.begin(), in.extraArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();  // the child only redirects and execs: all it needs is made before
    if (pid == 0) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execv(MERGEBOARD_BIN, argv.data());
        _exit(127);
    }
    SessionResult r;
    int status = 0;
    if (killAfterMs >= 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(pid, SIGKILL);
        r.killed = true;
    }
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Session `session` of every install, four processes at a time; killAfterMs(i) < 0 lets
// install i finish.
inline std::vector<SessionResult> PlayRound(const std::vector<Install>& installs, int session,
                                            const std::function<int(size_t)>& killAfterMs,
                                            const std::string& script = "") {
    std::vector<SessionResult> results(installs.size());
    std::mutex m;
    size_t next = 0;
    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::lock_guard lock(m);
                if (next >= installs.size()) return;
                i = next++;
            }
            results[i] =
                PlaySession(installs[i], session, killAfterMs ? killAfterMs(i) : -1, script);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    return results;
}

// The driver's output of the install's session `session` (standard output and error).
inline std::string SessionOutput(const Install& in, int session) {
    std::ifstream f(in.dataDir / ("session" + std::to_string(session) + ".out"));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The install's events as its own events file holds them (events.jsonl.1, then events.jsonl),
// one JSON object each; a line torn by a kill is skipped.
inline std::vector<nlohmann::json> ReadEvents(const fs::path& dataDir) {
    std::vector<nlohmann::json> events;
    for (const char* name : {"events.jsonl.1", "events.jsonl"}) {
        std::ifstream in(dataDir / name);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_object()) events.push_back(std::move(e));
        }
    }
    return events;
}

}  // namespace population
