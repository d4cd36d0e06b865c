// The battle step, headless, in frames of 1/60 s as the game runs them (a physics step every
// 0.02 s, so five steps in six frames). Each battle starts only once the previous one's result
// sequence is over.
//
//   BM_BattleFrame/N  one frame of a battle of N units (half a side each), averaged over whole
//                     battles; allocs_per_frame is counted after a settle battle; the
//                     separation's bodies, pairs tested exactly and pairs pushed per step;
//                     kept_share, the share of a large side's searches answered from the
//                     opponents a unit kept
//   BM_BattleWide/90  the same with the extra units on boards beside the board instead of in
//                     rows behind it: a front three boards wide, each as crowded as one board
//   BM_FullBattle     prepare, fight and finish one battle of 30; items/s = battles per second
//   BM_FloorFrame/N   the floor: the same per-step work on N units in plain arrays, with no
//                     engine (nearest living enemy, move, turn on the yaw, pairwise
//                     separation, an attack clock), over whole battles
//   BM_FloorWide/90   the floor with the wide battle's layout
//
// After the runs the program prints the ratio of the real frame to the floor and the growth
// table for 10, 30 and 90 units.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/support/BenchSupport.h"
#include "engine/math/Mathf.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The real battle.

void BattleFrames(benchmark::State& state, bench::Battlefield::Layout layout) {
    bench::Battlefield& field = bench::Battlefield::Get();
    field.SetBoard(static_cast<int>(state.range(0)), layout);
    field.Settle();
    field.StartBattle();
    bench::CountedFrames counted;
    bench::SeparationWork separation(field);
    game::BattleObj::searchCounts = {};
    long long battles = 0;
    for (auto _ : state) {
        if (!field.Fighting()) {
            state.PauseTiming();
            separation.Pause();
            field.PlayResultSequence();
            field.StartBattle();
            ++battles;
            separation.Resume();
            state.ResumeTiming();
        }
        counted.Frame(field);
    }
    counted.Report(state);
    separation.Report(state);
    const game::SearchCounts& searches = game::BattleObj::searchCounts;
    state.counters["kept_share"] =
        static_cast<double>(searches.kept) /
        static_cast<double>(std::max<uint64_t>(1, searches.kept + searches.measured));
    state.counters["battles"] = static_cast<double>(battles);
}

void BM_BattleFrame(benchmark::State& state) {
    BattleFrames(state, bench::Battlefield::Layout::kDeep);
}
BENCHMARK(BM_BattleFrame)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

void BM_BattleWide(benchmark::State& state) {
    BattleFrames(state, bench::Battlefield::Layout::kWide);
}
BENCHMARK(BM_BattleWide)->Arg(90)->Unit(benchmark::kMicrosecond);

void BM_FullBattle(benchmark::State& state) {
    bench::Battlefield& field = bench::Battlefield::Get();
    field.SetBoard(30);
    field.Settle();
    long long frames = 0, battles = 0;
    for (auto _ : state) {
        field.StartBattle();
        frames += field.FinishBattle();
        ++battles;
        state.PauseTiming();
        field.PlayResultSequence();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(battles);
    state.counters["frames_per_battle"] =
        static_cast<double>(frames) / static_cast<double>(std::max(1LL, battles));
}
BENCHMARK(BM_FullBattle)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The floor: what one physics step must do for N units, in plain arrays. The numbers are the
// game's own (slot spacing, level-3 reach, speed and radius, an attack a second).

struct FloorUnit {
    float x, z, yaw;
    int hp;
    int side;
    float clock;  // seconds to the next hit
    int target;
};

class Floor {
public:
    // Wide: units past a side's 15 on boards beside the board, as the wide battle has them.
    Floor(int units, bool wide) : count_(units), wide_(wide) { Reset(); }

    void Reset() {
        units_.clear();
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < count_ / 2; ++i) {
                int slot = i % 15, board = i / 15;
                float x = static_cast<float>(slot % 5 - 2) * 1.6f;
                float z = 1.6f + static_cast<float>(slot / 5) * 1.6f;
                if (wide_) {
                    float aside = static_cast<float>((board + 1) / 2) * (board % 2 ? 1.f : -1.f);
                    x += 3 * 6.4f * aside;  // a board's width is four slots
                } else {
                    z += static_cast<float>(board) * 4.8f;
                }
                units_.push_back({x, side ? z : -z, side ? 3.14159265f : 0.f, 600, side, 0, -1});
            }
        accumulator_ = 0;
        alive_[0] = alive_[1] = count_ / 2;
    }

    bool Fighting() const { return alive_[0] > 0 && alive_[1] > 0; }

    // One frame: the accumulator's physics steps.
    // Out of line, so that a profiler can count the timed frames alone.
    [[gnu::noinline]] void Frame(float dt) {
        accumulator_ += dt;
        while (accumulator_ + 1e-6f >= kStep) {
            accumulator_ -= kStep;
            Step();
        }
    }

private:
    static constexpr float kStep = 0.02f, kReach = 1.48f, kSpeed = 3.7f, kRadius = 0.51f;
    static constexpr float kTurn = 5.f, kPeriod = 1.f;
    static constexpr int kDamage = 60;

    void Step() {
        alive_[0] = alive_[1] = 0;
        for (FloorUnit& u : units_) alive_[u.side] += u.hp > 0;
        for (FloorUnit& u : units_) {
            if (u.hp <= 0) continue;
            // Nearest living enemy.
            int best = -1;
            float bestD = 0;
            for (size_t j = 0; j < units_.size(); ++j) {
                const FloorUnit& e = units_[j];
                if (e.side == u.side || e.hp <= 0) continue;
                float dx = e.x - u.x, dz = e.z - u.z;
                float d = std::sqrt(dx * dx + dz * dz);
                if (best < 0 || d < bestD) {
                    best = static_cast<int>(j);
                    bestD = d;
                }
            }
            u.target = best;
            if (best < 0) continue;
            FloorUnit& e = units_[static_cast<size_t>(best)];
            float dx = e.x - u.x, dz = e.z - u.z;
            // Turn on the yaw, at most kTurn rad/s.
            float wanted = engine::Mathf::Atan2(dx, dz);  // as the game turns
            float diff = std::remainder(wanted - u.yaw, 6.2831853f);
            float maxTurn = kTurn * kStep;
            u.yaw += std::clamp(diff, -maxTurn, maxTurn);
            if (bestD > kReach) {
                u.x += dx / bestD * kSpeed * kStep;
                u.z += dz / bestD * kSpeed * kStep;
            } else {
                u.clock -= kStep;
                if (u.clock <= 0) {
                    u.clock += kPeriod;
                    e.hp -= kDamage;
                }
            }
        }
        // Pairwise separation, half the overlap each.
        for (size_t i = 0; i < units_.size(); ++i) {
            FloorUnit& a = units_[i];
            if (a.hp <= 0) continue;
            for (size_t j = i + 1; j < units_.size(); ++j) {
                FloorUnit& b = units_[j];
                if (b.hp <= 0) continue;
                float dx = b.x - a.x, dz = b.z - a.z;
                float d2 = dx * dx + dz * dz;
                const float reach = 2 * kRadius;
                if (d2 >= reach * reach) continue;
                float d = std::sqrt(d2);
                float nx = d > 1e-6f ? dx / d : 1.f, nz = d > 1e-6f ? dz / d : 0.f;
                float push = (reach - d) * 0.5f;
                a.x -= nx * push;
                a.z -= nz * push;
                b.x += nx * push;
                b.z += nz * push;
            }
        }
    }

    int count_;
    bool wide_;
    std::vector<FloorUnit> units_;
    float accumulator_ = 0;
    int alive_[2] = {1, 1};
};

void FloorFrames(benchmark::State& state, bool wide) {
    Floor floor(static_cast<int>(state.range(0)), wide);
    long long frames = 0, battles = 0;
    for (auto _ : state) {
        if (!floor.Fighting()) {
            floor.Reset();
            ++battles;
        }
        floor.Frame(bench::kFrame);
        benchmark::ClobberMemory();
        ++frames;
    }
    state.counters["frames_per_battle"] =
        static_cast<double>(frames) / static_cast<double>(std::max(1LL, battles));
}

void BM_FloorFrame(benchmark::State& state) {
    FloorFrames(state, false);
}
BENCHMARK(BM_FloorFrame)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

void BM_FloorWide(benchmark::State& state) {
    FloorFrames(state, true);
}
BENCHMARK(BM_FloorWide)->Arg(90)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The ratio and the growth table, from the runs above (medians when repeated).

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.function_name + "/" + run.run_name.args;
            // A median, once there, wins over the single runs.
            if (median || !medians_.count(name)) ns_[name] = run.GetAdjustedCPUTime() * 1000;
            if (median) medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Print() const {
        auto at = [&](const char* fn, int n) {
            auto it = ns_.find(std::string(fn) + "/" + std::to_string(n));
            return it == ns_.end() ? 0.0 : it->second;
        };
        std::printf("\nbattle frame against the floor (CPU ns per 1/60 s frame)\n");
        std::printf("%6s %12s %12s %8s %14s\n", "units", "battle", "floor", "ratio", "battle/unit");
        for (int n : {10, 30, 90}) {
            double real = at("BM_BattleFrame", n), floor = at("BM_FloorFrame", n);
            if (real <= 0 || floor <= 0) continue;
            std::printf("%6d %12.0f %12.0f %8.2f %14.1f\n", n, real, floor, real / floor, real / n);
        }
        double wide = at("BM_BattleWide", 90), wideFloor = at("BM_FloorWide", 90);
        if (wide > 0 && wideFloor > 0)
            std::printf("%6s %12.0f %12.0f %8.2f %14.1f\n", "90w", wide, wideFloor,
                        wide / wideFloor, wide / 90);
        double r30 = at("BM_BattleFrame", 30), f30 = at("BM_FloorFrame", 30);
        if (r30 > 0 && f30 > 0) std::printf("floor ratio, full board (30): %.2f\n", r30 / f30);
    }

private:
    std::map<std::string, double> ns_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.Print();
    benchmark::Shutdown();
    return 0;
}
