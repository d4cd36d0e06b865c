// The frame loop: fixed-step counts, the frame cap and the game clock.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {
struct Counter : Component {
    int fixed = 0, updates = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
    void Update() override { ++updates; }
};
}  // namespace

TEST(FrameLoop, FixedStepsPerFrameTable) {
    struct Case {
        float frame;
        int frames;
        int expectedFixed;
    } cases[] = {
        {1.f / 60, 60, 50},  // one second of 60 Hz frames holds 50 steps of 0.02 s
        {0.02f, 10, 10},    {0.01f, 3, 1}, {1.0f, 1, 16},  // capped at 1/3 s
        {5.0f, 2, 33},
    };
    for (const Case& c : cases) {
        Engine engine;
        Counter* counter = GameObject::Create("c")->AddComponent<Counter>();
        engine.Tick(0);  // Start happens in the first frame; FixedUpdate waits for it
        for (int i = 0; i < c.frames; ++i) engine.Tick(c.frame);
        EXPECT_EQ(counter->fixed, c.expectedFixed) << c.frame << " x " << c.frames;
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    }
}

TEST(FrameLoop, ClockAdvancesScaledAndCapped) {
    Engine engine;
    engine.Tick(1.f / 60);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60);
    Time::SetTimeScale(0.5f);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    Time::SetTimeScale(1);
    engine.Tick(10.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 3);
    EXPECT_NEAR(Time::time(), 1.f / 60 + 0.05f + 1.f / 3, 1e-6);
}
