// Animator state time and event timing: which events fire on which advance, looping, Play
// restarts, Play from inside a handler, handlers that switch the object off, and the shortcut
// for advances with nothing due, checked against the events' unwrapped times.

#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

constexpr float kFrame = 0.25f;

struct EventLog : Component {
    std::vector<std::string> names;
    std::function<void(const std::string&)> onEvent;
    void OnAnimationEvent(const std::string& name) override {
        names.push_back(name);
        if (onEvent) onEvent(name);
    }
    // The events since the last call, joined with spaces.
    std::string Take() {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
        names.clear();
        return out;
    }
};

std::shared_ptr<AnimatorController> MakeController(bool attackLoops) {
    auto c = std::make_shared<AnimatorController>();
    // Listed out of order on purpose: they fire in time order.
    c->AddState({.name = "Attack",
                 .length = 1.f,
                 .loop = attackLoops,
                 .events = {{1.f, "end"}, {0.f, "start"}, {0.5f, "hit"}}});
    c->AddState({.name = "Idle", .length = 2.f, .loop = true, .events = {{0.f, "idle"}}});
    c->defaultState = "Idle";
    return c;
}

struct AnimatorTest : ::testing::Test {
    Engine engine;
    GameObject* obj = GameObject::Create("model");
    EventLog* log = obj->AddComponent<EventLog>();
    Animator* anim = obj->AddComponent<Animator>();

    void Start(bool loops, float speed = 1.f) {
        anim->controller = MakeController(loops);
        anim->speed = speed;
        anim->Play("Attack");
    }
};

struct TimingCase {
    const char* what;
    bool loop;
    float speed;
    std::vector<std::string> perFrame;  // events fired by each frame
    float stateTime;
    float normalizedTime;
};

TEST_F(AnimatorTest, EventsFireWhenTheirTimeIsCrossed) {
    const TimingCase cases[] = {
        {"one-shot stops at its length", false, 1.f, {"start", "hit", "", "end", "", ""}, 1.f, 1.f},
        {"loop wraps onto the next start",
         true,
         1.f,
         {"start", "hit", "", "end start", ""},
         0.25f,
         1.25f},
        {"long advance fires every loop",
         true,
         10.f,
         {"start hit end start hit end start hit"},
         0.5f,
         2.5f},
        {"long advance of a one-shot", false, 10.f, {"start hit end", ""}, 1.f, 1.f},
        {"speed zero still fires the start", true, 0.f, {"start", ""}, 0.f, 0.f},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.loop, c.speed);
        for (size_t i = 0; i < c.perFrame.size(); ++i) {
            engine.Tick(kFrame);
            EXPECT_EQ(log->Take(), c.perFrame[i]) << "frame " << i;
        }
        EXPECT_TRUE(anim->IsPlaying("Attack"));
        EXPECT_FLOAT_EQ(anim->stateTime(), c.stateTime);
        EXPECT_FLOAT_EQ(anim->normalizedTime(), c.normalizedTime);
    }
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromZero) {
    Start(false);
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start hit");
    anim->Play("Attack");  // already playing: back to 0 all the same
    EXPECT_EQ(anim->stateTime(), 0.f);
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
}

TEST_F(AnimatorTest, PlayInsideAHandlerDropsTheRestOfThatAdvance) {
    Start(true, 10.f);
    EventLog* second = obj->AddComponent<EventLog>();
    log->onEvent = [&](const std::string& name) {
        if (name == "hit") anim->Play("Idle");
    };
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start hit");
    EXPECT_EQ(second->Take(), "start hit");  // every component hears the event being fired
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_EQ(anim->stateTime(), 0.f);
    anim->speed = 1;
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "idle");
}

TEST_F(AnimatorTest, UnknownStateChangesNothing) {
    Start(false);
    engine.Tick(kFrame);
    anim->Play("Nope");
    EXPECT_EQ(anim->currentState(), "Attack");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start hit");
}

TEST_F(AnimatorTest, EnablingStartsTheDefaultState) {
    engine.BeginDeferAwake();
    GameObject* unit = GameObject::Create("unit");
    EventLog* unitLog = unit->AddComponent<EventLog>();
    auto* a = unit->AddComponent<Animator>();
    a->controller = MakeController(true);
    engine.EndDeferAwake();
    EXPECT_EQ(a->currentState(), "Idle");
    engine.Tick(kFrame);
    EXPECT_EQ(unitLog->Take(), "idle");

    a->Play("Attack");
    unit->SetActive(false);
    EXPECT_EQ(a->currentState(), "");
    engine.Tick(kFrame);
    EXPECT_EQ(engine.animation().animatorCount(), 1u);  // only the fixture's
    unit->SetActive(true);                              // back from the pool: starts over
    engine.Tick(kFrame);
    EXPECT_EQ(unitLog->Take(), "idle");
}

TEST_F(AnimatorTest, HandlersMayDeactivateOrDestroyTheirObject) {
    Start(true, 10.f);
    log->onEvent = [&](const std::string& name) {
        if (name == "hit") obj->SetActive(false);
    };
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start hit");
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "");

    std::vector<std::string> heard;  // outlives the log component
    log->onEvent = [&](const std::string& name) {
        heard.push_back(name);
        if (name == "start") Destroy(obj);
    };
    obj->SetActive(true);
    anim->Play("Attack");
    engine.Tick(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"start"}));
    EXPECT_EQ(engine.objectCount(), 0u);
    engine.Tick(kFrame);
    EXPECT_EQ(engine.animation().animatorCount(), 0u);
}

// The events of a state as unwrapped times: an event at e of a loop of length L happens at
// e + k*L. Over (from, to] (or [0, to] on a state's first advance) in the order they happen.
// All times here are multiples of 1/64, so the sums are exact and can be compared as such.
std::vector<std::string> ExpectedEvents(const AnimatorState& s, float from, float to, bool first) {
    std::vector<std::string> out;
    for (int k = 0;; ++k) {
        float base = static_cast<float>(k) * s.length;
        if (base > to || (k > 0 && !s.loop)) break;
        for (const AnimatorEvent& e : s.events) {
            float at = base + e.time;
            if ((at > from || (first && at == 0.f)) && at <= to) out.push_back(e.name);
        }
    }
    return out;
}

TEST_F(AnimatorTest, EventsFollowTheirUnwrappedTimesOverUnevenFrames) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState({.name = "Loop",
                 .length = 0.75f,
                 .loop = true,
                 .events = {{0.f, "a"}, {0.25f, "b"}, {0.25f, "c"}, {0.75f, "d"}}});
    c->AddState(
        {.name = "Once", .length = 1.f, .loop = false, .events = {{0.5f, "x"}, {1.f, "y"}}});
    c->AddState({.name = "Bare", .length = 0.5f, .loop = true, .events = {}});
    anim->controller = c;
    const float speeds[] = {0.f, 0.5f, 1.f, 2.f, 3.f};
    std::mt19937 rng(12);
    for (int run = 0; run < 60; ++run) {
        const AnimatorState& s = c->states()[static_cast<size_t>(run) % c->states().size()];
        anim->Play(s.name);
        float unwrapped = 0;  // where the state should be, not wrapped
        bool first = true;
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE(s.name + " run " + std::to_string(run) + " frame " +
                         std::to_string(frame));
            anim->speed = speeds[rng() % 5];
            float dt = static_cast<float>(rng() % 17) / 64.f;
            float to = unwrapped + dt * anim->speed;
            if (!s.loop) to = std::min(to, s.length);
            engine.Tick(dt);
            std::vector<std::string> want = ExpectedEvents(s, unwrapped, to, first);
            std::string joined;
            for (const auto& n : want) joined += (joined.empty() ? "" : " ") + n;
            ASSERT_EQ(log->Take(), joined);
            float loops = s.loop ? std::floor(to / s.length) : 0.f;
            ASSERT_EQ(anim->stateTime(), to - loops * s.length);
            unwrapped = to;
            first = false;
        }
    }
}

TEST_F(AnimatorTest, SwappingTheControllerRestartsEvenAHeldState) {
    Start(false);
    for (int i = 0; i < 6; ++i) engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "start hit end");  // the one-shot now holds its last moment

    anim->controller = MakeController(true);
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "idle");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);

    anim->controller = nullptr;
    engine.Tick(kFrame);
    EXPECT_EQ(anim->currentState(), "");
    anim->controller = MakeController(false);
    engine.Tick(kFrame);
    EXPECT_EQ(log->Take(), "idle");
}

}  // namespace
}  // namespace engine
