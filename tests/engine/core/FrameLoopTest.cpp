// The frame loop: fixed-step counts, the frame cap, the game clock and sleeping updates.
#include <gtest/gtest.h>

#include <utility>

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

// Sleeps whenever it has no work; work handed to it wakes it.
struct Sleeper : Component {
    int updates = 0, work = 0;
    void Give(int n) {
        work += n;
        WakeUpdate();
    }
    void Update() override {
        ++updates;
        if (work > 0) --work;
        if (work == 0) SleepUpdate();
    }
};

// Hands work to a sleeper from its LateUpdate, once.
struct Giver : Component {
    Sleeper* to = nullptr;
    int amount = 0;
    void LateUpdate() override {
        if (amount > 0) to->Give(amount);
        amount = 0;
    }
};

// Counts its Update and LateUpdate calls where they outlive it.
struct Hooked : Component {
    int* calls = nullptr;
    void Update() override { ++*calls; }
    void LateUpdate() override { ++*calls; }
};

// In its Update, switches off a component listed after it, once.
enum class SwitchOff { Nothing, Disable, DestroyComponent, Deactivate, DestroyObject };
struct Switcher : Component {
    Hooked* target = nullptr;
    SwitchOff action = SwitchOff::Nothing;
    void Update() override {
        switch (std::exchange(action, SwitchOff::Nothing)) {
            case SwitchOff::Nothing:
                break;
            case SwitchOff::Disable:
                target->SetEnabled(false);
                break;
            case SwitchOff::DestroyComponent:
                Destroy(target);
                break;
            case SwitchOff::Deactivate:
                target->gameObject().SetActive(false);
                break;
            case SwitchOff::DestroyObject:
                Destroy(&target->gameObject());
                break;
        }
    }
};
}  // namespace

TEST(FrameLoop, AComponentSwitchedOffEarlierInAPassMissesTheRestOfTheFrameTable) {
    struct Case {
        SwitchOff action;
        int hooksThatFrame;  // its Update and LateUpdate calls in the frame of the switch
        bool back;           // switched on again, it runs from the next frame on
    } cases[] = {
        {SwitchOff::Nothing, 2, false},          {SwitchOff::Disable, 0, true},
        {SwitchOff::DestroyComponent, 0, false}, {SwitchOff::Deactivate, 0, true},
        {SwitchOff::DestroyObject, 2, false},  // an object goes at the end of the frame
    };
    for (const Case& c : cases) {
        Engine engine;
        int calls = 0;
        auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
        auto* target = GameObject::Create("target")->AddComponent<Hooked>();
        target->calls = &calls;
        switcher->target = target;
        engine.Tick(1.f / 60);
        ASSERT_EQ(calls, 2);
        switcher->action = c.action;
        engine.Tick(1.f / 60);
        EXPECT_EQ(calls, 2 + c.hooksThatFrame) << int(c.action);
        if (!c.back) continue;
        target->SetEnabled(true);
        target->gameObject().SetActive(true);
        engine.Tick(1.f / 60);
        EXPECT_EQ(calls, 4 + c.hooksThatFrame) << int(c.action);
    }
}

TEST(FrameLoop, ASleepingUpdateIsSkippedUntilWokenAndRunsOnceAFrameAfter) {
    Engine engine;
    auto* s = GameObject::Create("sleeper")->AddComponent<Sleeper>();
    s->Give(2);
    for (int i = 0; i < 5; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 2);  // two frames of work, then asleep

    s->Give(1);
    s->Give(1);  // woken twice: still listed once
    for (int i = 0; i < 5; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 4);

    // Woken later in the frame it fell asleep, before the list is compacted: listed once.
    auto* giver = GameObject::Create("giver")->AddComponent<Giver>();
    giver->to = s;
    s->Give(1);
    giver->amount = 3;
    engine.Tick(1.f / 60);  // the sleeper runs its work and sleeps, then gets more
    EXPECT_EQ(s->updates, 5);
    engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 6);  // once a frame
    for (int i = 0; i < 5; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 8);

    // Enabling wakes it: the first Update after an enable always runs.
    s->SetEnabled(false);
    s->SetEnabled(true);
    engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 9);
    s->Give(1);
    s->SetEnabled(false);
    engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 9);  // disabled: woken or not, no Update
    s->SetEnabled(true);
    for (int i = 0; i < 3; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(s->updates, 10);
}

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
