// The scene's render scale: where it starts, how it follows frame times, its floor and ceiling.
#include "render/RenderScale.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDisplay = 1.0 / 60;
constexpr int kWindow = 20;  // frames judged together (the default)

void RunFrames(render::RenderScale& scale, double interval, int frames) {
    for (int i = 0; i < frames; ++i) scale.Frame(interval);
}
int FramesIn(double seconds, double interval) {
    return static_cast<int>(seconds / interval + 0.5);
}

TEST(RenderScaleTest, StartsWhereTheScenesPixelsFitTheBudget) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {390, 844, 1.f},        // a phone at device scale 1: well within the budget
        {1170, 2532, 0.6096f},  // ... at scale 3: sqrt(1.1e6 / 2.96e6)
        {4000, 1000, 0.72f},    // so wide that the floor (720 pixels tall) holds
        {1000, 400, 1.f},       // shorter than the floor: full resolution
    };
    for (const Case& c : cases) {
        render::RenderScale scale;
        scale.Resize(c.w, c.h);
        EXPECT_NEAR(scale.scale(), c.scale, 1e-3) << c.w << "x" << c.h;
    }
}

TEST(RenderScaleTest, LateFramesStepDownToTheFloorAndNoFurther) {
    render::RenderScale scale;
    scale.Resize(1170, 2532);
    RunFrames(scale, kDisplay, kWindow);  // the display's rate is learnt
    float start = scale.scale();
    RunFrames(scale, 1.0 / 40, kWindow);  // one window of late frames
    EXPECT_NEAR(scale.scale(), start * 0.85f, 1e-4);
    RunFrames(scale, 1.0 / 20, 40 * kWindow);
    EXPECT_FLOAT_EQ(scale.scale(), scale.floor());
    EXPECT_NEAR(scale.floor(), 720.f / 2532, 1e-4);
}

TEST(RenderScaleTest, FramesOnTimeEarnAStepUpEveryFewSecondsUpToFull) {
    render::RenderScale scale;
    scale.Resize(1170, 2532);
    float start = scale.scale();
    RunFrames(scale, kDisplay, 5 * kWindow);  // 1.67 s: not yet
    EXPECT_FLOAT_EQ(scale.scale(), start);
    RunFrames(scale, kDisplay, 2 * kWindow);
    EXPECT_NEAR(scale.scale(), start / 0.85f, 1e-4);
    RunFrames(scale, kDisplay, FramesIn(60, kDisplay));
    EXPECT_FLOAT_EQ(scale.scale(), 1.f);

    // A display of 30 frames a second: frames at its rate are on time.
    render::RenderScale slow;
    slow.Resize(1170, 2532);
    RunFrames(slow, 1.0 / 30, FramesIn(60, 1.0 / 30));
    EXPECT_FLOAT_EQ(slow.scale(), 1.f);
}

TEST(RenderScaleTest, AStepUpThatMadeFramesLateWaitsLongerBeforeTheNextTry) {
    render::RenderScale scale;
    scale.Resize(1170, 2532);
    RunFrames(scale, kDisplay, 7 * kWindow);  // steps up once, at 2.33 s
    float up = scale.scale();
    RunFrames(scale, 1.0 / 40, kWindow);  // ... and that was too much
    float down = scale.scale();
    EXPECT_LT(down, up);
    // On time again, but the failed step waits out its hold (8 s) first.
    RunFrames(scale, kDisplay, FramesIn(6, kDisplay));
    EXPECT_FLOAT_EQ(scale.scale(), down);
    RunFrames(scale, kDisplay, FramesIn(4, kDisplay));
    EXPECT_GT(scale.scale(), down);
}

TEST(RenderScaleTest, PausesAndANewSizeAreNotSlowFrames) {
    render::RenderScale scale;
    scale.Resize(1170, 2532);
    float start = scale.scale();
    RunFrames(scale, 2.0, 100);  // a hidden page, a debugger
    scale.Frame(0);
    scale.Frame(-1);
    EXPECT_FLOAT_EQ(scale.scale(), start);
    RunFrames(scale, 1.0 / 20, 10 * kWindow);
    EXPECT_LT(scale.scale(), start);
    scale.Resize(390, 844);  // a new screen starts from its budget
    EXPECT_FLOAT_EQ(scale.scale(), 1.f);
}

}  // namespace
