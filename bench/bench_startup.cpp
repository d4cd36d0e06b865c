// Start-up to the first drawn frame of the game scene, with no remote configuration reachable:
// the App on a fresh data folder, 1/60 s frames until the active scene is "GamePlay", then one
// frame drawn off screen. The first run of the process pays for the font atlas; later runs find
// it built, so both are reported.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/scene/Scene.h"
#include "render/OffscreenRenderer.h"

namespace {

namespace fs = std::filesystem;

void StartUp(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("mergeboard-bench-" + std::to_string(::getpid()));
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // No settings.json: no remote configuration address, the built-in values serve.
        state.ResumeTiming();

        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.screenWidth = 540;
        options.screenHeight = 960;
        app::App app(options);
        frames = 0;
        while (app.engine().scenes().GetActiveScene().name != "GamePlay" && frames < 60 * 30) {
            app.Frame(1.f / 60);
            ++frames;
        }
        std::string error;
        auto offscreen = render::OffscreenRenderer::Create(error);
        if (!offscreen) {
            state.SkipWithError(("no EGL: " + error).c_str());
            break;
        }
        app.Frame(1.f / 60);
        render::Pixels first = offscreen->RenderFrame(540, 960);
        benchmark::DoNotOptimize(first.rgba.data());
        if (app.engine().scenes().GetActiveScene().name != "GamePlay" || first.rgba.empty()) {
            state.SkipWithError(("the game scene was not reached or not drawn: scene " +
                                 app.engine().scenes().GetActiveScene().name + " after " +
                                 std::to_string(frames) + " frames, " +
                                 std::to_string(first.rgba.size()) + " bytes drawn")
                                    .c_str());
            break;
        }
    }
    state.counters["frames"] = frames;
    fs::remove_all(dir);
}

// Registered first so that it is the process's first start-up, font atlas included.
void BM_StartUpCold(benchmark::State& state) {
    StartUp(state);
}
BENCHMARK(BM_StartUpCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpWarm(benchmark::State& state) {
    StartUp(state);
}
BENCHMARK(BM_StartUpWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
