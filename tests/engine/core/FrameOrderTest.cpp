// One frame's calls, recorded: fixed steps, Start, Update, routines, animation events, tween
// completion, LateUpdate, then destruction, in that order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("Start"); }
    void FixedUpdate() override { log->push_back("FixedUpdate"); }
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnAnimationEvent(const std::string& name) override { log->push_back("event:" + name); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
    Routine CWaitOneFrame() {
        co_await NextFrame();
        log->push_back("routine");
    }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsThePhasesInOrder) {
    std::vector<std::string> log;  // outlives the engine, whose shutdown still calls hooks
    Engine engine;
    GameObject* obj = GameObject::Create("recorder");
    auto* rec = obj->AddComponent<Recorder>();
    rec->log = &log;

    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({.name = "Idle", .length = 1, .loop = true, .events = {{0.01f, "Hit"}}});
    obj->AddComponent<Animator>()->controller = controller;

    engine.Tick(0);  // frame 1: Start only, no fixed step, no animation time
    log.clear();

    rec->StartRoutine(rec->CWaitOneFrame());
    Tween::LocalMove(obj->transform(), {1, 0, 0}, 0.01f).OnComplete([&] {
        log.push_back("tween-complete");
    });
    Destroy(obj);
    // A 0.04 s frame: two fixed steps, the event at 0.01 s, the tween of 0.01 s completes.
    engine.Tick(0.04f);

    EXPECT_EQ(log,
              (std::vector<std::string>{"FixedUpdate", "FixedUpdate", "Update", "routine",
                                        "event:Hit", "tween-complete", "LateUpdate", "OnDestroy"}));
}

TEST(FrameOrder, StartComesBeforeTheFirstUpdateAndAfterFixedSteps) {
    std::vector<std::string> log;  // outlives the engine, whose shutdown still calls hooks
    Engine engine;
    auto* rec = GameObject::Create("late")->AddComponent<Recorder>();
    rec->log = &log;
    engine.Tick(0.02f);
    // Not started yet when the fixed step ran, so no FixedUpdate in its first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
}
