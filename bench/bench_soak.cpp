// A long session in one process: the real game, headless, autoplays thousands of levels. The
// figures are resident memory after a warm-up and at the end (target: under 5 % growth), and
// the size of the data folder's files, which rotate instead of growing.
//
//   build/release/bench_soak [--benchmark_filter=Soak]
//   MERGEBOARD_SOAK_LEVELS=5000 build/release/bench_soak   // a longer run
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/Commands.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpLevels = 300;
constexpr int kDefaultLevels = 3000;

// Resident set size in kB, from /proc.
double ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6);
    return 0;
}

double FolderKb(const fs::path& dir) {
    std::error_code ec;
    uintmax_t bytes = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it)
        if (it->is_regular_file(ec)) bytes += it->file_size(ec);
    return static_cast<double>(bytes) / 1024;
}

int LevelsToPlay() {
    const char* text = std::getenv("MERGEBOARD_SOAK_LEVELS");
    int levels = text ? std::atoi(text) : 0;
    return levels > kWarmUpLevels ? levels : kDefaultLevels;
}

// Plays `levels` levels through the driver; false when autoplay stopped with an error.
bool Autoplay(app::HeadlessDriver& driver, int levels, std::string& error) {
    std::istringstream script("autoplay " + std::to_string(levels) + "\n");
    std::ostringstream errors;
    bool ok = driver.Run(script, errors) == 0;
    error = errors.str();
    return ok;
}

void BM_Soak(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / ("mergeboard-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int levels = LevelsToPlay();
    for (auto _ : state) {
        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.now = "2026-01-01 12:00:00";
        auto game = std::make_unique<app::App>(options);
        std::ostream discard(nullptr);  // the per-level lines: not kept, not measured
        app::HeadlessDriver driver(*game, discard);
        app::AddCommonCommands(driver, *game);
        std::string error;
        if (!Autoplay(driver, kWarmUpLevels, error)) {
            state.SkipWithError(("warm-up: " + error).c_str());
            break;
        }
        double warm = ResidentKb();
        double warmFiles = FolderKb(dir);
        if (!Autoplay(driver, levels - kWarmUpLevels, error)) {
            state.SkipWithError(("soak: " + error).c_str());
            break;
        }
        double end = ResidentKb();
        state.counters["levels"] = levels;
        state.counters["rss_warmup_kB"] = warm;
        state.counters["rss_end_kB"] = end;
        state.counters["rss_growth_pct"] = warm > 0 ? (end - warm) / warm * 100 : 0;
        state.counters["data_warmup_kB"] = warmFiles;
        state.counters["data_end_kB"] = FolderKb(dir);
        game.reset();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Soak)->Name("Soak/AutoplayLevels")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
