// The renderer's share of a benchmark's measured frames. The engine draws on every frame it
// runs, the untimed ones between battles too (the result sequence); counting those draws
// against only the timed frames made the update's share (frame less drawing) negative.
//
//   meter.Frame([&] { field.Frame(); });        // a timed frame: its draw is counted
//   engine.onDraw = [&] { meter.Draw([&] { renderer.Render(w, h); }); };
#pragma once

#include <time.h>

namespace bench {

inline double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct DrawMeter {
    long long frames = 0, draws = 0;
    double frameCpu = 0, drawCpu = 0;  // microseconds of this thread's CPU

    template <class F>
    void Frame(F&& frame) {
        inFrame_ = true;
        double t0 = ThreadCpuMicros();
        frame();
        frameCpu += ThreadCpuMicros() - t0;
        inFrame_ = false;
        ++frames;
    }
    // Runs `draw`; counts it only inside a timed frame. True when counted.
    template <class F>
    bool Draw(F&& draw) {
        if (!inFrame_) {
            draw();
            return false;
        }
        double t0 = ThreadCpuMicros();
        draw();
        drawCpu += ThreadCpuMicros() - t0;
        ++draws;
        return true;
    }
    // Per timed frame: the frame without its drawing.
    double UpdateMicros() const { return frames ? (frameCpu - drawCpu) / frames : 0; }

private:
    bool inFrame_ = false;
};

}  // namespace bench
