// The live report on a million events: a generated population (installs over two weeks, each
// with sessions, levels, battles, ads and two experiments) written as events.jsonl, then read,
// summed and written as CSVs and report.html, as `mergeboard-tools report FILE` does.
//
//   build/release/bench_report
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/LiveEvents.h"
#include "tools/LiveReport.h"
#include "tools/LiveStats.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay0Ms = 1'799'539'200'000;  // 2027-01-10 00:00:00 UTC
// A floor, not an exact count: it is checked before each install and each session, so a session
// once started is written whole and the total can end slightly above it.
constexpr int kEvents = 1'000'000;

struct Random {  // xorshift64: the same population every run
    // The state must not be zero, since shifts and xors of zero give zero for ever. Each draw
    // advances this one state, so adding, dropping or reordering a draw changes the whole
    // population after it.
    uint64_t s = 88172645463325252ull;
    uint64_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Gives 0 to n - 1; n must be positive, as zero would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// About kEvents lines in the envelope the game uploads.
fs::path WritePopulation() {
    fs::path path =
        fs::temp_directory_path() / ("bench-report-" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream out(path);
    Random r;
    int written = 0;
    for (int install = 0; written < kEvents; ++install) {
        char id[40];
        // Sixteen hex digits of a random draw, then the install's index in sixteen more: 32
        // characters, and the index keeps ids distinct whatever the draw.
        std::snprintf(id, sizeof id, "%016llx%016x", static_cast<unsigned long long>(r.Next()),
                      install);
        nlohmann::json experiments = {{"price", r.Below(2) ? "cheap" : "control"},
                                      {"design", r.Below(3) == 0 ? "hard" : "base"}};
        std::string exp = experiments.dump();
        // Runs on across the install's sessions, starting at 1, as `level` does from 0.
        uint64_t seq = 0;
        int level = 0, day = r.Below(7);
        int sessions = 1 + r.Below(12);
        for (int s = 0; s < sessions && written < kEvents; ++s, day += r.Below(3)) {
            // Also 32 characters: 16 from the install id, 6 for the session number, 10 zeros.
            std::string session =
                std::string(id).substr(0, 16) + std::to_string(100000 + s) + "0000000000";
            // A start within the first 20 hours of its day. `day` may not advance between
            // sessions, so a later session can carry an earlier time while its seq still rises.
            int64_t ts = kDay0Ms + day * 86'400'000ll + r.Below(20 * 3600) * 1000ll;
            // Stamps the event with the current time, then moves the clock on by 1 to just under
            // 21 seconds, so times rise strictly within a session. The name goes in unescaped and
            // must need no JSON escaping.
            auto line = [&](const std::string& name, const nlohmann::json& params) {
                out << R"({"install_id":")" << id << R"(","seq":)" << ++seq << R"(,"session_id":")"
                    << session << R"(","ts_ms":)" << ts
                    << R"(,"app_version":"1.0","platform":"desktop","experiments":)" << exp
                    << R"(,"sdk":"product","name":")" << name << R"(","params":)" << params.dump()
                    << "}\n";
                ts += 1000 + r.Below(20000);
                ++written;
            };
            line("session_start", {{"first", s == 0 ? 1 : 0}});
            for (int l = 0, levels = 1 + r.Below(6); l < levels; ++l, ++level) {
                // A level is tried until won or six times at most; either way the next level
                // follows.
                for (int t = 1;; ++t) {
                    bool win = r.Below(100) < 80;
                    // Levels below 30 have their own names; later ones share one per ten, so level
                    // 37 gives lv_30.
                    line("lv_" + std::to_string(level < 30 ? level : level / 10 * 10),
                         {{"level_in_game", level}});
                    // The balance and prices grow by orders of magnitude, as the game's do.
                    double coins = 500.0 * std::pow(4.0, std::min(level, 40)) + r.Below(1000);
                    // Level 1 with a zero draw starts at 2000 coins, ends at 800 and has prices of
                    // 400 and 420. The exponent stops at 40, though levels can go past it.
                    line("battle_end", {{"level", level},
                                        {"result", win ? "WIN" : "LOSE"},
                                        {"seconds", 10 + r.Below(20)},
                                        {"try", t},
                                        {"coins_start", coins},
                                        {"coins_end", coins * 0.4},
                                        {"dino_price", coins * 0.2},
                                        {"char_price", coins * 0.21}});
                    if (r.Below(3) == 0)
                        line("vantor_game_ad_show", {{"af_type", "interstitial"},
                                                     {"af_level", std::to_string(level + 1)}});
                    if (win || t == 6) break;
                }
            }
        }
    }
    return path;
}

const fs::path& Population() {
    // Written on the first call and shared by every benchmark after that.
    static const fs::path path = WritePopulation();
    return path;
}

tools::EventSet Read() {
    tools::EventReader reader;
    std::vector<std::string> messages;
    std::string error;
    tools::ReadEventFiles({Population().string()}, reader, messages, error);
    return reader.Finish();
}

void BM_ReadEvents(benchmark::State& state) {
    // Generates the file before the loop; otherwise the first timed read would include writing it.
    Population();
    for (auto _ : state) {
        tools::EventSet set = Read();
        benchmark::DoNotOptimize(set.events.data());
        state.counters["events"] = static_cast<double>(set.events.size());
    }
}
BENCHMARK(BM_ReadEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Figures(benchmark::State& state) {
    // Read once outside the loop, so only the computing is timed.
    tools::EventSet set = Read();
    for (auto _ : state) {
        tools::LiveStats stats = tools::ComputeLiveStats(set);
        benchmark::DoNotOptimize(stats.groups.data());
        state.counters["installs"] = static_cast<double>(stats.groups.front().installs);
    }
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole report: read, figures, CSVs and the page with its charts.
void BM_WholeReport(benchmark::State& state) {
    Population();
    fs::path dir = fs::temp_directory_path() / ("bench-report-out-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (auto _ : state) {
        tools::LiveReportInput input;
        input.source = "bench";
        input.stats = tools::ComputeLiveStats(Read());
        std::string error;
        // The page is attempted only when the CSVs were written; each pass writes to the same
        // folder.
        if (!tools::WriteLiveCsvs(input, dir.string(), error) ||
            !tools::WriteLiveHtml(input, (dir / "report.html").string(), error))
            state.SkipWithError(error.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_WholeReport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// A main of its own, so the shared population file can be deleted after the last benchmark has
// read it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    fs::remove(Population(), ec);
    return 0;
}
