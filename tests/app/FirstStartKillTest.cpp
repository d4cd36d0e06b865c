// A kill during the very first start, while the game writes its first records, leaves every
// file of the data folder readable: the store opens, notifications.json and in_app_review.json
// parse (or are absent), and the next start plays without reporting a damaged file.
// MERGEBOARD_KILLS=N runs N kills instead of the suite's 60.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/app/ScriptRun.h"

namespace apptest {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Start(const fs::path& data, const fs::path& script) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execl(MERGEBOARD_BIN, MERGEBOARD_BIN, "--headless", "--data-dir", data.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// How long after its launch a first start has written its notification record, on this
// machine as loaded as it is now.
std::chrono::microseconds TimeToRecords(const fs::path& data, const fs::path& script) {
    fs::remove_all(data);
    fs::create_directories(data);
    auto start = Clock::now();
    pid_t pid = Start(data, script);
    auto written = [&] {
        std::error_code ec;
        uintmax_t size = fs::file_size(data / "notifications.json", ec);
        return !ec && size > 1000;
    };
    while (Clock::now() - start < std::chrono::seconds(20) && !written())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    Kill(pid);
    return took;
}

// The records a first start writes, and what is wrong with each, if anything.
std::string BadRecords(const fs::path& data) {
    std::string bad;
    for (const char* name : {"notifications.json", "in_app_review.json"}) {
        fs::path file = data / name;
        if (!fs::exists(file)) continue;
        Json record = Json::parse(ReadAll(file), nullptr, false);
        if (!record.is_object())
            bad += std::string(name) + " holds '" + ReadAll(file).substr(0, 40) + "'; ";
    }
    return bad;
}

class FirstStartKillTest : public ScriptTest {};

TEST_F(FirstStartKillTest, LeavesEveryFileReadable) {
    int kills = 60;
    if (const char* n = std::getenv("MERGEBOARD_KILLS")) kills = std::max(1, std::atoi(n));
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    fs::path script = dir / "play.txt";
    std::ofstream(script) << "autoplay 2\n";
    fs::path data = dir / "data";
    // The kills fall around the moment the records are written, before it and after.
    long long t = TimeToRecords(data, script).count();
    std::uniform_int_distribution<long long> killUs(t / 2, t * 3 / 2);
    int damaged = 0, badRestarts = 0, withRecords = 0;
    for (int i = 0; i < kills; ++i) {
        fs::remove_all(data);
        fs::create_directories(data);
        pid_t pid = Start(data, script);
        std::this_thread::sleep_for(std::chrono::microseconds(killUs(rng)));
        Kill(pid);
        if (fs::exists(data / "notifications.json")) ++withRecords;
        std::string bad = BadRecords(data);
        if (!bad.empty()) {
            ++damaged;
            ADD_FAILURE() << "kill " << i << ": " << bad;
        }
        // The next start finds nothing to report, whatever the kill cut short.
        RunResult again = Run("frames 2\ndump\n");
        bool clean = again.exitCode == 0 && again.dumps.size() == 1 &&
                     again.errors.find("[error]") == std::string::npos;
        if (!clean) {
            ++badRestarts;
            ADD_FAILURE() << "restart after kill " << i << ": " << again.errors;
        }
    }
    std::cout << "records written " << t / 1000 << " ms after the launch; kills " << kills
              << ", with records written " << withRecords << ", damaged records " << damaged
              << ", restarts that reported a problem " << badRestarts << '\n';
    EXPECT_GT(withRecords, 0) << "no kill came late enough to find a record written";
}

}  // namespace
}  // namespace apptest
