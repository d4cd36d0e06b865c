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
#include <time.h>

#include <GLES3/gl3.h>

#include "bench/support/BenchSupport.h"
#include "engine/render/RenderStats.h"
#include "render/OffscreenRenderer.h"

namespace {

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void BM_GameFrameFullBoard(benchmark::State& state) {
    std::string error;
    static auto offscreen = render::OffscreenRenderer::Create(error);
    if (!offscreen) {
        state.SkipWithError(("no EGL: " + error).c_str());
        return;
    }
    bench::Battlefield& field = bench::Battlefield::Get();
    offscreen->RenderFrame(540, 960);  // binds the frame's framebuffer
    render::Renderer& renderer = offscreen->renderer();
    double renderCpu = 0, oursMicros = 0;
    long long renderAllocs = 0;
    field.engine().onDraw = [&] {
        long long allocs = bench::Allocations();
        double t0 = ThreadCpuMicros();
        renderer.Render(540, 960);
        renderCpu += ThreadCpuMicros() - t0;
        oursMicros += engine::RenderStats::last().oursMicros;
        renderAllocs += bench::Allocations() - allocs;
    };
    field.SetBoard(30);
    field.Settle();
    field.StartBattle();
    for (int i = 0; i < 60; ++i) field.Frame();
    glFinish();
    renderCpu = oursMicros = 0;
    renderAllocs = 0;
    long long frames = 0, allocations = 0;
    double frameCpu = 0;
    for (auto _ : state) {
        if (!field.Fighting()) {
            state.PauseTiming();
            field.PlayResultSequence();
            field.StartBattle();
            state.ResumeTiming();
        }
        long long before = bench::Allocations();
        double t0 = ThreadCpuMicros();
        field.Frame();
        frameCpu += ThreadCpuMicros() - t0;
        allocations += bench::Allocations() - before;
        ++frames;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    field.engine().onDraw = nullptr;
    double n = static_cast<double>(std::max(1LL, frames));
    const engine::RenderStats& stats = engine::RenderStats::last();
    state.counters["update_us"] = (frameCpu - renderCpu) / n;
    state.counters["render_cpu_us"] = renderCpu / n;
    state.counters["ours_us"] = oursMicros / n;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["render_allocs"] = static_cast<double>(renderAllocs) / n;
}
BENCHMARK(BM_GameFrameFullBoard)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
