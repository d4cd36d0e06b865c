// The cost of a frame's commit of the preference store on the desktop store (SQLite, WAL,
// synchronous=NORMAL) with a full board: 15 units in the saved formation and a store holding
// every key of a played session, the remote-configuration cache and its level design included.
// A purchase writes the coins, a price and the formation; a merge the formation; a level end
// the level, coins, both prices and the formation. A frame that changes nothing must commit
// nothing: its "commits" counter is 0.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/data/AllyData.h"
#include "platform/SqlitePrefsBackend.h"

namespace {

namespace fs = std::filesystem;

// A full board: every ally slot taken, levels varied by `turn` so each write is a new value.
std::string FullBoard(int turn) {
    game::AllyData data;
    for (int slot = 0; slot < 15; ++slot)
        data.liAOData.push_back(
            {slot % 2 ? "CHARACTER" : "DINOSAUR", 1 + (slot + turn) % 10, slot});
    return engine::ToJson(data);
}

class Store {
public:
    Store() {
        dir_ = fs::temp_directory_path() / ("mergeboard-bench-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        prefs_.UseBackend(
            std::make_unique<platform::SqlitePrefsBackend>((dir_ / "prefs.db").string()));
        // What a player's store holds after a while: progress, records, unlocks, the cache.
        for (const char* key : {"is_first_opened", "tutorial_step", "is_turn_on_sound",
                                "is_show_rate", "is_show_daily_gift", "is_set_up_notification",
                                "is_show_request_data", "irc_consent", "is_cache_irc_consent"})
            prefs_.SetInt(key, 1);
        for (int i = 0; i < 10; ++i) {
            prefs_.SetInt("DinoUnlock" + std::to_string(i), 1);
            prefs_.SetInt("CharUnlock" + std::to_string(i), 1);
        }
        for (int i = 0; i < 36; ++i) prefs_.SetFloat("rc_value" + std::to_string(i), 30.f);
        std::string design = "{\"liLvData\":[";
        for (int lv = 0; lv < 60; ++lv)
            design += (lv ? "," : "") + std::string("{\"lv\":") + std::to_string(lv) +
                      ",\"liEOData\":" + FullBoard(lv).substr(12);
        prefs_.SetString("rc_LvDesign", design + "]}");
        prefs_.SetString("daily_gift_date", "2026-12-24 10:00:00");
        prefs_.SetInt("daily_gift_number", 3);
        prefs_.SetInt("lv", 40);
        prefs_.SetFloat("coin", 123456.f);
        prefs_.SetFloat("dinoPrice", 5000.f);
        prefs_.SetFloat("charPrice", 5000.f);
        prefs_.SetString("AllyData", FullBoard(0));
        prefs_.Save();
    }
    ~Store() { fs::remove_all(dir_); }
    engine::Preferences& prefs() { return prefs_; }

private:
    fs::path dir_;
    engine::Preferences prefs_;
};

template <class Change>
void CommitFrames(benchmark::State& state, Change change) {
    engine::Log::SetQuiet(true);
    Store store;
    engine::Preferences& prefs = store.prefs();
    long long before = prefs.commitCount();
    int turn = 0;
    for (auto _ : state) {
        change(prefs, ++turn);
        prefs.EndFrame();
    }
    state.counters["commits"] = benchmark::Counter(
        static_cast<double>(prefs.commitCount() - before), benchmark::Counter::kAvgIterations);
    if (prefs.failing()) state.SkipWithError("the store failed a write");
}

void Purchase(benchmark::State& state) {
    CommitFrames(state, [](engine::Preferences& p, int turn) {
        p.SetFloat("coin", 100000.f - static_cast<float>(turn));
        p.SetFloat("charPrice", 5000.f + static_cast<float>(turn));
        p.SetString("AllyData", FullBoard(turn));
    });
}

void Merge(benchmark::State& state) {
    CommitFrames(
        state, [](engine::Preferences& p, int turn) { p.SetString("AllyData", FullBoard(turn)); });
}

void LevelEnd(benchmark::State& state) {
    CommitFrames(state, [](engine::Preferences& p, int turn) {
        p.SetInt("lv", 40 + turn);
        p.SetFloat("coin", 100000.f + static_cast<float>(turn));
        p.SetFloat("dinoPrice", 5000.f + static_cast<float>(turn));
        p.SetFloat("charPrice", 5000.f + static_cast<float>(turn));
        p.SetString("AllyData", FullBoard(turn));
    });
}

void QuietFrame(benchmark::State& state) {
    CommitFrames(state, [](engine::Preferences&, int) {});
}

BENCHMARK(Purchase)->Unit(benchmark::kMicrosecond);
BENCHMARK(Merge)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
