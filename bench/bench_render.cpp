// One drawn frame of the game scene with a full board in battle (30 units with bars and
// badges, hits, coin labels, the HUD), off screen. Warmed by a whole battle drawn first, so the
// shaders the first draws compile and the meshes they upload are not in the figures.
//
// Counters, per frame:
//   update_us        the engine's frame without the drawing
//   render_cpu_us    this thread's CPU inside the renderer: our code and the GL driver's front end
//   ours_us          the renderer's own work: walking the scene, building instances, batches
//                    and text (render_cpu_us less the time inside GL calls)
//   drawCalls, triangles, uiQuads, allocs_per_frame (heap allocations in the whole frame)
// The driver here is a software rasteriser; its threads' work is waited for outside the timing.
#include <GLES3/gl3.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/DrawMeter.h"
#include "engine/render/RenderStats.h"
#include "render/OffscreenRenderer.h"

namespace {

// One context for every benchmark here; null, and the benchmark skipped, without EGL.
render::OffscreenRenderer* Offscreen(benchmark::State& state) {
    static std::string error;
    static auto offscreen = render::OffscreenRenderer::Create(error);
    if (!offscreen) state.SkipWithError(("no EGL: " + error).c_str());
    return offscreen.get();
}

void BM_GameFrameFullBoard(benchmark::State& state) {
    render::OffscreenRenderer* offscreen = Offscreen(state);
    if (!offscreen) return;
    bench::Battlefield& field = bench::Battlefield::Get();
    offscreen->RenderFrame(540, 960);  // binds the frame's framebuffer
    render::Renderer& renderer = offscreen->renderer();
    bench::DrawMeter meter;
    double oursMicros = 0;
    long long renderAllocs = 0;
    field.engine().onDraw = [&] {
        long long allocs = bench::Allocations();
        if (!meter.Draw([&] { renderer.Render(540, 960); })) return;
        oursMicros += engine::RenderStats::last().oursMicros;
        renderAllocs += bench::Allocations() - allocs;
    };
    field.SetBoard(30);
    field.Settle();
    field.StartBattle();
    for (int i = 0; i < 60; ++i) field.Frame();
    glFinish();
    meter = {};
    oursMicros = 0;
    renderAllocs = 0;
    long long allocations = 0;
    for (auto _ : state) {
        if (!field.Fighting()) {
            state.PauseTiming();
            field.PlayResultSequence();
            field.StartBattle();
            state.ResumeTiming();
        }
        long long before = bench::Allocations();
        meter.Frame([&] { field.Frame(); });
        allocations += bench::Allocations() - before;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    field.engine().onDraw = nullptr;
    double n = static_cast<double>(std::max(1LL, meter.frames));
    const engine::RenderStats& stats = engine::RenderStats::last();
    state.counters["update_us"] = meter.UpdateMicros();
    state.counters["render_cpu_us"] = meter.drawCpu / n;
    state.counters["ours_us"] = oursMicros / n;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["render_allocs"] = static_cast<double>(renderAllocs) / n;
}
BENCHMARK(BM_GameFrameFullBoard)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One drawn frame of the result screen over the board its battle left: the screen's panels,
// texts and buttons above a dimmer, the most UI a frame draws. Counters: drawCalls, uiQuads.
void BM_ResultScreenFrame(benchmark::State& state) {
    render::OffscreenRenderer* offscreen = Offscreen(state);
    if (!offscreen) return;
    bench::Battlefield& field = bench::Battlefield::Get();
    field.engine().onDraw = nullptr;
    offscreen->RenderFrame(540, 960);
    render::Renderer& renderer = offscreen->renderer();
    renderer.SetRenderScale(0.4f);  // as a phone's page draws its scene
    field.SetBoard(30);
    field.StartBattle();
    field.FinishBattle();
    game::UIResult* screen = game::UIController::instance->uiResult;
    for (int i = 0; i < 60 * 30 &&
                    !(screen->btnNoThank && screen->btnNoThank->gameObject().activeInHierarchy());
         ++i)
        field.Frame();
    for (int i = 0; i < 60; ++i) field.Frame();  // the button's pop-in
    renderer.Render(540, 960);
    glFinish();
    for (auto _ : state) {
        renderer.Render(540, 960);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const engine::RenderStats& stats = engine::RenderStats::last();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["uiQuads"] = stats.uiQuads;
    renderer.SetRenderScale(1);
    field.PlayResultSequence();
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
