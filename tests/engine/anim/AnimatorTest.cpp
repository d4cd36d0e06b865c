// Animator state time and event timing: which events fire on which advance, looping, Play
// restarts, Play from inside a handler, and handlers that switch the object off.

#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

}  // namespace
}  // namespace engine
