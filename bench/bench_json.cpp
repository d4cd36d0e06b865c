// Outside documents at hostile sizes: the parse and the remote-config merge grow linearly with
// the number of keys, and a level of ten thousand entries costs its load rules, then plays
// the fifteen units they keep.
//
//   build/release/bench_json
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/json/OutsideJson.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "game/data/LvDesignRules.h"
#include "game/data/RemoteConfig.h"
#include "tests/platform/DocumentRemoteConfig.h"

namespace {

// Every key is distinct, so no entry replaces another: 2 gives {"key0":0,"key1":1} and 0 gives {}.
std::string ManyKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i) text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// Slots repeat after fifteen entries: entry 15 names slot 0 again, and 10000 entries name each
// slot 666 or 667 times. An argument of 15 therefore names each slot exactly once.
std::string LevelOf(int entries) {
    std::string text = R"({"liLvData":[{"lvInfo":1,"liEOData":[)";
    for (int i = 0; i < entries; ++i) {
        if (i) text += ',';
        text += R"({"type":"DINOSAUR","lv":1,"posIndex":)" + std::to_string(i % 15) + "}";
    }
    return text + "]}]}";
}

void BM_ParseKeys(benchmark::State& state) {
    std::string text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the loop, so each parse fills an empty document, and destroying it is
        // part of the measured time.
        engine::json::Json doc;
        engine::JsonError error;
        benchmark::DoNotOptimize(engine::ParseOutsideJson(text, doc, error));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    // The N that Complexity(oN) fits the times against. The two sizes are ten times apart, so
    // linear growth shows as about ten times the time.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseKeys)
    ->Name("OutsideJson/ParseKeys")
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The remote document as served: parse to key -> text, then merge every key into the fields.
void BM_MergeKeys(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine engine;
    std::string text = ManyKeys(static_cast<int>(state.range(0)));
    // Position 1 is just after the opening brace. The inserted text ends in a comma, so it needs
    // at least one generated key behind it to stay valid JSON.
    text.insert(1, "\"StartCoin\":800,\"NewUserParams\":\"LvShowRate\",");
    engine::GameObject* o = engine::GameObject::Create("[RemoteConfig]");
    // Deactivated before the component is added, so the loop below drives the configuration
    // through its own Use and MergeAllKeys calls.
    o->SetActive(false);
    auto* config = o->AddComponent<platformtest::DrivenRemoteConfig>();
    for (auto _ : state) {
        // A new service each pass takes the text again, so the parse is counted with the merge.
        // The config object is shared by all passes, and Use must come first so that the merge
        // reads this pass's document.
        platformtest::DocumentRemoteConfig service;
        service.Serve(text);
        config->Use(&service);
        config->MergeAllKeys();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergeKeys)
    ->Name("RemoteConfig/ParseAndMergeKeys")
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_LevelEntries(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    std::string text = LevelOf(static_cast<int>(state.range(0)));
    size_t kept = 0;
    for (auto _ : state) {
        game::LvDesignCheck check = game::LoadLvDesign(text, game::LvDesignBoard{});
        // Indexing the first level relies on the load keeping the single level that LevelOf
        // writes. The text never changes between passes, so the last count stands for all of them.
        kept = check.design.liLvData[0].liEOData.size();
    }
    state.counters["entries_kept"] = static_cast<double>(kept);
}
// 15 is the baseline of one entry per slot; the extra time at 10000 is the cost of reading and
// turning down the surplus.
BENCHMARK(BM_LevelEntries)
    ->Name("LvDesign/LoadLevelOfEntries")
    ->Arg(15)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
