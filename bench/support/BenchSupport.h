// What the battle, feel, render and start-up benchmarks share: a count of every heap
// allocation of the process, the game scene with a full board of any size, the game's result
// sequence played out between battles, and timed frames with their allocations counted.
// Include it from one source file per benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/battle/BattleManager.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/UIController.h"
#include "game/ui/UIResult.h"
#include "game/units/BattleObj.h"

// Every heap allocation of the process, counted. GCC cannot see that these deletes pair with
// the malloc-based new below, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
inline std::atomic<long long> g_allocations{0};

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

namespace bench {

inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

constexpr float kFrame = 1.f / 60;  // the game's frame; a physics step every 0.02 s

// A level of `units` units, half a side each. Dinosaurs in front, warriors behind, levels 1 to 6
// mixed; the enemy side is a little stronger in front and weaker behind, so either side can
// win. Slots past the board's 15 repeat, and Battlefield moves those units back in rows.
inline game::LvData Board(int units) {
    game::LvData level;
    const int allyLv[15] = {4, 3, 5, 3, 4, 2, 3, 4, 3, 2, 3, 4, 5, 4, 3};
    const int enemyLv[15] = {5, 4, 4, 4, 5, 3, 2, 3, 2, 3, 2, 3, 4, 3, 2};
    for (int i = 0; i < units / 2; ++i) {
        int slot = i % 15;
        const char* family = slot < 5 || slot % 2 == 1 ? "DINOSAUR" : "CHARACTER";
        level.liAOData.push_back({family, allyLv[slot], slot});
        level.liEOData.push_back({family, enemyLv[slot], slot});
    }
    level.lvInfo = 1;
    return level;
}

// The game scene, one per process: an engine that goes away leaves the managers' static
// instances behind, so every benchmark of a program shares this one.
class Battlefield {
public:
    Battlefield() {
        engine::Log::SetQuiet(true);
        engine_.resources().SetRoot(MERGEBOARD_RESOURCES);
        content::RegisterContent();
        engine_.scenes().LoadSceneAsync("GamePlay");
        for (int i = 0; i < 600 && !Ready(); ++i) engine_.Tick(kFrame);
        if (!Ready()) std::abort();
        // The scene's Start prepares its first level on a later frame; a board set up before
        // it would be prepared twice, with the first set of units left on the field.
        for (int i = 0; i < 120; ++i) engine_.Tick(kFrame);
        SetBoard(30);
    }

    static Battlefield& Get() {
        static Battlefield field;
        return field;
    }

    engine::Engine& engine() { return engine_; }

    static bool Ready() {
        auto* bm = game::BattleManager::instance;
        return bm && bm->liAllyPos.size() == 15 && game::UIController::instance;
    }

    // Where the units past a side's first 15 stand: in rows behind the board (one deep column
    // that crowds at the front), or on boards beside it (a front as wide as the boards, as
    // crowded as one board).
    enum class Layout { kDeep, kWide };

    // The board the next battles use.
    void SetBoard(int units, Layout layout = Layout::kDeep) {
        units_ = units;
        layout_ = layout;
        game::RemoteConfig::instance->configLvDesign = game::ConfigLvDesign{{Board(units)}};
    }
    int units() const { return units_; }

    // Back to preparation with the board, extra rows moved behind the board, then Fight.
    void StartBattle() {
        auto* bm = game::BattleManager::instance;
        bm->ResetData();
        bm->Prepare();
        if (layout_ == Layout::kWide) {
            MoveBoardsAside(bm->liObjAlly, bm->liAllyPos);
            MoveBoardsAside(bm->liObjEnemy, bm->liEnemyPos);
        } else {
            MoveRowsBack(bm->liObjAlly, bm->liAllyPos, bm->liEnemyPos);
            MoveRowsBack(bm->liObjEnemy, bm->liEnemyPos, bm->liAllyPos);
        }
        game::UIController::instance->OnClickFight();
    }

    bool Fighting() const { return game::BattleManager::instance->state == game::G_STATE::BATTLE; }

    void Frame() { engine_.Tick(kFrame); }

    // Frames until the battle has ended.
    int FinishBattle() {
        int frames = 0;
        while (Fighting() && frames < 60 * 600) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // The result sequence, as a player who declines the bonus sees it: the result screen pops
    // in, its "no thanks" button appears, the player presses it, the screen pops out and the
    // next level is prepared. Ends once every effect of the last battle is gone.
    void PlayResultSequence() {
        game::UIController* ui = game::UIController::instance;
        game::UIResult* screen = ui ? ui->uiResult : nullptr;
        if (!screen) return;
        auto noThanksShown = [&] {
            return screen->gameObject().activeInHierarchy() && screen->btnNoThank &&
                   screen->btnNoThank->gameObject().activeInHierarchy();
        };
        RunUntil(noThanksShown, 30);
        RunFor(1);  // the button's pop-in
        screen->OnClickNoThank();
        RunUntil([&] { return !screen->gameObject().activeInHierarchy(); }, 10);
        RunFor(3);  // the confetti and the last coin labels fade
    }

    // A whole battle and its result sequence, so the pool holds all it needs.
    void Settle() {
        StartBattle();
        FinishBattle();
        PlayResultSequence();
    }

private:
    template <class Pred>
    void RunUntil(Pred done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frame();
    }
    void RunFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }

    // Units past the first 15 of a side stand in rows behind the board, away from the enemy.
    static void MoveRowsBack(const std::vector<game::BattleObj*>& side,
                             const std::vector<engine::Transform*>& slots,
                             const std::vector<engine::Transform*>& enemySlots) {
        if (side.size() <= slots.size() || slots.size() < 6 || enemySlots.empty()) return;
        engine::Vector3 own = slots[0]->position(), other = enemySlots[0]->position();
        float rowStep = std::abs(slots[5]->position().z - own.z);
        float back = own.z < other.z ? -1.f : 1.f;
        float depth = std::abs(slots.back()->position().z - own.z) + rowStep;
        for (size_t i = slots.size(); i < side.size(); ++i) {
            float rows = static_cast<float>(i / slots.size());
            engine::Vector3 p = side[i]->transform().position();
            p.z += back * depth * rows;
            side[i]->transform().SetPosition(p);
        }
    }

    // Units past the first 15 of a side stand on boards to the right, then the left, of the
    // board, with two boards' width of open ground between, so that each front fights its own
    // opposite one.
    static void MoveBoardsAside(const std::vector<game::BattleObj*>& side,
                                const std::vector<engine::Transform*>& slots) {
        if (side.size() <= slots.size() || slots.size() < 5) return;
        float width = std::abs(slots[4]->position().x - slots[0]->position().x);
        float step = 3 * width;
        for (size_t i = slots.size(); i < side.size(); ++i) {
            size_t board = i / slots.size();
            float aside = static_cast<float>((board + 1) / 2) * (board % 2 ? 1.f : -1.f);
            engine::Vector3 p = side[i]->transform().position();
            p.x += step * aside;
            side[i]->transform().SetPosition(p);
        }
    }

    engine::Engine engine_;
    int units_ = 30;
    Layout layout_ = Layout::kDeep;
};

// Timed frames with their heap allocations counted; `Report` sets allocs_per_frame.
struct CountedFrames {
    long long frames = 0, allocations = 0;

    // Out of line, so that a profiler can count the timed frames alone.
    [[gnu::noinline]] void Frame(Battlefield& field) {
        long long before = Allocations();
        field.Frame();
        allocations += Allocations() - before;
        ++frames;
    }
    void Report(benchmark::State& state) const {
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
    }
};

// The separation's work in the timed frames alone: bodies, pairs tested exactly and pairs
// pushed apart, per physics step.
class SeparationWork {
public:
    using Counts = engine::PhysicsWorld::SeparationCounts;
    explicit SeparationWork(Battlefield& field)
        : world_(field.engine().physics()), start_(world_.separationCounts()) {}

    void Pause() { paused_ = world_.separationCounts(); }
    void Resume() {
        const Counts& now = world_.separationCounts();
        skipped_.steps += now.steps - paused_.steps;
        skipped_.bodies += now.bodies - paused_.bodies;
        skipped_.tested += now.tested - paused_.tested;
        skipped_.pushed += now.pushed - paused_.pushed;
        skipped_.found += now.found - paused_.found;
        skipped_.ended += now.ended - paused_.ended;
    }
    void Report(benchmark::State& state) const {
        const Counts& now = world_.separationCounts();
        auto per = [&](uint64_t Counts::*field) {
            const uint64_t steps = now.steps - start_.steps - skipped_.steps;
            return static_cast<double>(now.*field - start_.*field - skipped_.*field) /
                   static_cast<double>(std::max<uint64_t>(1, steps));
        };
        state.counters["bodies_per_step"] = per(&Counts::bodies);
        state.counters["tested_per_step"] = per(&Counts::tested);
        state.counters["pushed_per_step"] = per(&Counts::pushed);
        state.counters["found_per_step"] = per(&Counts::found);
        state.counters["ended_per_step"] = per(&Counts::ended);
    }

private:
    const engine::PhysicsWorld& world_;
    Counts start_, paused_, skipped_;
};

}  // namespace bench
