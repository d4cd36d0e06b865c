// bench_render's split of a frame into the update and the drawing: draws of the untimed frames
// between battles (the result sequence) must not count against the timed ones, or the update's
// share comes out negative.
#include <gtest/gtest.h>

#include <functional>

#include "bench/support/DrawMeter.h"

namespace {

// Burns about `micros` of this thread's CPU.
void Spin(double micros) {
    double end = bench::ThreadCpuMicros() + micros;
    while (bench::ThreadCpuMicros() < end) {
    }
}

TEST(DrawMeter, CountsOnlyTheDrawsOfTimedFrames) {
    bench::DrawMeter meter;
    std::function<void()> onDraw = [&] { meter.Draw([] { Spin(200); }); };
    auto engineFrame = [&] {
        Spin(50);
        onDraw();
    };
    for (int i = 0; i < 5; ++i) meter.Frame(engineFrame);
    for (int i = 0; i < 40; ++i) engineFrame();  // untimed: the result sequence
    for (int i = 0; i < 5; ++i) meter.Frame(engineFrame);
    EXPECT_EQ(meter.frames, 10);
    EXPECT_EQ(meter.draws, 10);
    EXPECT_GT(meter.UpdateMicros(), 0);
    EXPECT_LT(meter.drawCpu, meter.frameCpu);
}

}  // namespace
