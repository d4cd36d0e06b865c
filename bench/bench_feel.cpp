// The feel effects, headless, in frames of 1/60 s of the real game scene: what each costs a frame
// and how many heap allocations it makes per frame once it runs (the effects are pooled, so the
// answer should be none).
//
//   BM_CoinFlightFrame   a frame while the claim's coins fly and the counter counts up
//   BM_CarryFrame        a frame while a unit is carried over an equal one (drop marker, glow)
//   BM_HitFlashFrame     a frame while struck units flash and fade
//
// Each reports allocs_per_frame, counted over the timed frames only.
#include "bench/support/BenchSupport.h"

#include "content/ui/CoinFlight.h"
#include "engine/input/Input.h"
#include "game/battle/BattleEvent.h"
#include "game/data/GlobalConfig.h"

namespace {

content::CoinFlight* Flight() {
    for (const auto& obj : engine::Engine::Get().objects())
        if (auto* f = obj->GetComponent<content::CoinFlight>()) return f;
    return nullptr;
}

// Prepared with the benchmark board; no battle.
void Prepared() {
    auto* bm = game::BattleManager::instance;
    bm->ResetData();
    bm->Prepare();
    for (int i = 0; i < 30; ++i) bench::Battlefield::Get().Frame();
}

void BM_CoinFlightFrame(benchmark::State& state) {
    bench::Battlefield& field = bench::Battlefield::Get();
    field.SetBoard(30);
    field.Settle();
    Prepared();
    content::CoinFlight* flight = Flight();
    if (!flight) {
        state.SkipWithError("no coin flight on the HUD");
        return;
    }
    bench::CountedFrames counted;
    for (auto _ : state) {
        if (!flight->flying()) {
            state.PauseTiming();
            flight->Launch({540, 900}, {900, 1700});
            // The counter counts to a new balance each round.
            game::GlobalConfig::instance->UpdateCoin(500);
            game::BattleManager::instance->UpdateCoin();
            state.ResumeTiming();
        }
        counted.Frame(field);
    }
    counted.Report(state);
}
BENCHMARK(BM_CoinFlightFrame)->Unit(benchmark::kMicrosecond);

void BM_CarryFrame(benchmark::State& state) {
    bench::Battlefield& field = bench::Battlefield::Get();
    field.SetBoard(30);
    Prepared();
    auto* bm = game::BattleManager::instance;
    auto* input = game::BattleEvent::instance;
    // Slots 5 and 13 hold equal level-3 dinosaurs on the benchmark board: carry 13 over 5.
    game::BattleObj* carried = bm->liAllyPosObj[13];
    game::BattleObj* target = bm->liAllyPosObj[5];
    if (!carried || !target || !input) {
        state.SkipWithError("the benchmark board has no pair to carry");
        return;
    }
    engine::Engine::Get().input().SetPointer(true, {0, 0});
    field.Frame();
    input->currBObj = carried;
    carried->transform().SetPosition(target->transform().position() + engine::Vector3(0, 1, 0));
    field.Frame();  // the first frame finds its glow target
    bench::CountedFrames counted;
    for (auto _ : state) {
        counted.Frame(field);
    }
    counted.Report(state);
    input->currBObj = nullptr;
    engine::Engine::Get().input().SetPointer(false, {0, 0});
    field.Frame();
    field.Frame();
}
BENCHMARK(BM_CarryFrame)->Unit(benchmark::kMicrosecond);

void BM_HitFlashFrame(benchmark::State& state) {
    bench::Battlefield& field = bench::Battlefield::Get();
    field.SetBoard(30);
    Prepared();
    auto* bm = game::BattleManager::instance;
    bench::CountedFrames counted;
    int sinceHit = 1000;
    for (auto _ : state) {
        // A new round of hits every 12 frames (a flash lasts 15); the hits themselves, which
        // start each unit's fade, are not a frame's cost.
        if (++sinceHit >= 12) {
            state.PauseTiming();
            for (game::BattleObj* unit : bm->liObjEnemy) unit->ChangeWhiteMat();
            sinceHit = 0;
            state.ResumeTiming();
        }
        counted.Frame(field);
    }
    counted.Report(state);
}
BENCHMARK(BM_HitFlashFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
