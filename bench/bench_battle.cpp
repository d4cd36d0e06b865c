// A full board in battle, headless: 15 allies against 15 enemies of both families and mixed
// levels, fought to the end with one physics step per frame (frames of 0.02 s).
//
//   BM_BattleFrame   one fixed step + one frame with the whole board fighting; also reports
//                    heap allocations per frame once the pool is warm (allocs_per_frame)
//   BM_FullBattle    prepare, fight and finish one battle; items/s = battles per second
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleManager.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/UIController.h"

// Every heap allocation of the process, counted. GCC cannot see that these deletes pair with
// the malloc-based new below, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

game::LvData FullBoard() {
    game::LvData level;
    // Dinosaurs in front, warriors behind, levels 1 to 6 mixed; the enemy side is a little
    // stronger in front and weaker behind, so either side can win.
    const int allyLv[15] = {4, 3, 5, 3, 4, 2, 3, 4, 3, 2, 3, 4, 5, 4, 3};
    const int enemyLv[15] = {5, 4, 4, 4, 5, 3, 2, 3, 2, 3, 2, 3, 4, 3, 2};
    for (int i = 0; i < 15; ++i) {
        const char* family = i < 5 || i % 2 == 1 ? "DINOSAUR" : "CHARACTER";
        level.liAOData.push_back({family, allyLv[i], i});
        level.liEOData.push_back({family, enemyLv[i], i});
    }
    level.lvInfo = 1;
    return level;
}

// The game scene with the full board as its only level. One per process: an engine that goes
// away leaves the managers' static instances behind, so every benchmark shares this one.
class Battlefield {
public:
    Battlefield() {
        engine::Log::SetQuiet(true);
        engine_.resources().SetRoot(MERGEBOARD_RESOURCES);
        content::RegisterContent();
        engine_.scenes().LoadSceneAsync("GamePlay");
        for (int i = 0; i < 600 && !Ready(); ++i) engine_.Tick(kFrame);
        if (!Ready()) std::abort();
        game::RemoteConfig::instance->configLvDesign = game::ConfigLvDesign{{FullBoard()}};
    }

    static bool Ready() {
        auto* bm = game::BattleManager::instance;
        return bm && bm->liAllyPosObj.size() == 15 && game::UIController::instance;
    }

    // Back to preparation with the full board, then Fight.
    void StartBattle() {
        auto* bm = game::BattleManager::instance;
        bm->ResetData();
        bm->Prepare();
        game::UIController::instance->OnClickFight();
    }

    bool Fighting() const { return game::BattleManager::instance->state == game::G_STATE::BATTLE; }

    // Frames until the battle has ended.
    int FinishBattle() {
        int frames = 0;
        while (Fighting() && frames < 100000) {
            engine_.Tick(kFrame);
            ++frames;
        }
        return frames;
    }

    void Frame() { engine_.Tick(kFrame); }

private:
    engine::Engine engine_;
};

Battlefield& Field() {
    static Battlefield field;
    return field;
}

void BM_BattleFrame(benchmark::State& state) {
    Battlefield& field = Field();
    // One battle first, so the pool holds every projectile, effect and coin label it needs.
    field.StartBattle();
    field.FinishBattle();
    field.StartBattle();
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        if (!field.Fighting()) {
            state.PauseTiming();
            field.StartBattle();
            state.ResumeTiming();
        }
        long long before = g_allocations.load(std::memory_order_relaxed);
        field.Frame();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0);
}
BENCHMARK(BM_BattleFrame);

void BM_FullBattle(benchmark::State& state) {
    Battlefield& field = Field();
    field.StartBattle();
    field.FinishBattle();
    long long frames = 0, battles = 0;
    for (auto _ : state) {
        field.StartBattle();
        frames += field.FinishBattle();
        ++battles;
    }
    state.SetItemsProcessed(battles);
    state.counters["frames_per_battle"] =
        benchmark::Counter(battles ? static_cast<double>(frames) / battles : 0);
}
BENCHMARK(BM_FullBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
