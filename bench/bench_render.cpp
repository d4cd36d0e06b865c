// CPU cost of one drawn frame of a full board, off screen: the engine's update plus the
// renderer's gathering and submission (30 units with bars and badges, 30 tiles, particles and
// the HUD). The GPU side runs asynchronously and is not waited for, except by the readback bench.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/SampleScene.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderStats.h"
#include "render/OffscreenRenderer.h"

static void BM_FrameWithThirtyUnits(benchmark::State& state) {
    std::string error;
    auto offscreen = render::OffscreenRenderer::Create(error);
    if (!offscreen) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    engine::Engine engine;
    render::Renderer& renderer = offscreen->renderer();
    engine.onDraw = [&] { renderer.Render(540, 960); };
    sample::BuildSampleScene({.units = 30});
    offscreen->RenderFrame(540, 960);  // sets up the framebuffer and uploads the meshes
    for (auto _ : state) engine.Tick(1.f / 60);
    state.counters["drawCalls"] = engine::RenderStats::last().drawCalls;
    state.counters["triangles"] = engine::RenderStats::last().triangles;
    state.counters["uiQuads"] = engine::RenderStats::last().uiQuads;
}
BENCHMARK(BM_FrameWithThirtyUnits)->Unit(benchmark::kMicrosecond);

static void BM_FrameWithReadback(benchmark::State& state) {
    std::string error;
    auto offscreen = render::OffscreenRenderer::Create(error);
    if (!offscreen) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    engine::Engine engine;
    sample::BuildSampleScene({.units = 30});
    for (auto _ : state) {
        engine.Tick(1.f / 60);
        benchmark::DoNotOptimize(offscreen->RenderFrame(540, 960));
    }
}
BENCHMARK(BM_FrameWithReadback)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
