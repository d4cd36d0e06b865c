// The window loop's pacing: frames no closer than the display's interval, by the clock.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

constexpr double kInterval = 1.0 / 60;

TEST(FramePacerTest, FramesThatTakeNoTimeAreSpreadOneDisplayFrameApart) {
    app::FramePacer pacer;
    double now = 10;
    EXPECT_EQ(pacer.Wait(now, kInterval), 0);  // the first frame starts at once
    int frames = 1;
    // A swap that does not wait: the loop asks again straight away, a millisecond later.
    while (now < 11) {
        now += 0.001;
        now += pacer.Wait(now, kInterval);
        ++frames;
    }
    EXPECT_NEAR(frames, 61, 1);  // one second: 60 frames after the first
}

TEST(FramePacerTest, AFrameThatTookLongerStartsAtOnceAndTheNextIsTimedFromIt) {
    struct Step {
        double askedAt, wait;
    } steps[] = {
        {0.000, 0},                  // first
        {0.005, kInterval - 0.005},  // early: waits for its turn
        {0.060, 0},                  // late (a slow frame): at once
        {0.061, kInterval - 0.001},  // timed from the late one, not caught up in a burst
        {0.0776, kInterval + 0.060 - 0.0776 + kInterval},
    };
    app::FramePacer pacer;
    for (const Step& s : steps)
        EXPECT_NEAR(pacer.Wait(s.askedAt, kInterval), s.wait, 1e-9) << s.askedAt;
}

TEST(FramePacerTest, AClockThatWentBackOrAFasterDisplayNeverWaitsMoreThanOneFrame) {
    app::FramePacer pacer;
    pacer.Wait(100, kInterval);
    EXPECT_EQ(pacer.Wait(50, kInterval), 0);  // the clock went back: start over from now
    EXPECT_NEAR(pacer.Wait(50.001, 1.0 / 144), 1.0 / 144 - 0.001, 1e-9);
    EXPECT_LE(pacer.Wait(50.002, kInterval), kInterval);
}

}  // namespace
