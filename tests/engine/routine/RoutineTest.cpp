// Routines: body to the first wait at once, waits resume on later frames, the owner's object
// going inactive or away stops them, disabling the component alone does not.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string> log;
    Routine CSteps(float seconds) {
        log.push_back("begin");
        co_await WaitSeconds(seconds);
        log.push_back("after-wait@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("after-frame@" + std::to_string(Time::frameCount()));
    }
    Routine CChild() {
        log.push_back("child");
        co_await WaitSeconds(0.1f);
        log.push_back("child-done");
    }
    Routine CParent() {
        log.push_back("parent");
        co_await CChild();
        log.push_back("parent-done");
    }
};

constexpr float kFrame = 1.f / 60;

Runner* MakeRunner(GameObject*& obj) {
    obj = GameObject::Create("runner");
    return obj->AddComponent<Runner>();
}

}  // namespace

TEST(Routine, BodyRunsToFirstWaitAtOnceAndZeroWaitResumesNextFrame) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    engine.Tick(kFrame);  // frame 1
    r->StartRoutine(r->CSteps(0));
    ASSERT_EQ(r->log, std::vector<std::string>{"begin"});
    engine.Tick(kFrame);  // frame 2
    engine.Tick(kFrame);  // frame 3
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "after-wait@2", "after-frame@3"}));
}

TEST(Routine, SecondsWaitResumesOnFirstFramePastItsEnd) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    r->StartRoutine(r->CSteps(0.5f));  // started before frame 1, at time 0
    for (int i = 0; i < 29; ++i) engine.Tick(kFrame);
    EXPECT_EQ(r->log.size(), 1u);
    engine.Tick(kFrame);  // frame 30: time 0.5
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after-wait@30");
}

TEST(Routine, OwnerLifecycleTable) {
    enum Action { Deactivate, DestroyObject, DisableComponent, DestroyComponent };
    struct Case {
        Action action;
        bool keepsRunning;
    } cases[] = {{Deactivate, false},
                 {DestroyObject, false},
                 {DisableComponent, true},
                 {DestroyComponent, false}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject* obj;
        Runner* r = MakeRunner(obj);
        RoutineHandle h = r->StartRoutine(r->CSteps(0.1f));
        switch (c.action) {
            case Deactivate:
                obj->SetActive(false);
                break;
            case DestroyObject:
                Destroy(obj);
                break;
            case DisableComponent:
                r->SetEnabled(false);
                break;
            case DestroyComponent:
                Destroy(r);
                break;
        }
        for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
        EXPECT_EQ(h.IsRunning() || h.state()->handle.done(), c.keepsRunning) << c.action;
        if (c.action == DisableComponent) {
            EXPECT_EQ(r->log.size(), 3u);
        }
        if (c.action == Deactivate) {
            // It does not restart when the object comes back.
            obj->SetActive(true);
            for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
            EXPECT_EQ(r->log.size(), 1u);
        }
    }
}

TEST(Routine, AwaitingAChildResumesWhenItFinishes) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    r->StartRoutine(r->CParent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child"}));
    for (int i = 0; i < 12; ++i) engine.Tick(kFrame);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child", "child-done", "parent-done"}));
}

TEST(Routine, WaitUntilAndStopFromInside) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    bool flag = false;
    int resumed = 0;
    auto body = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        ++resumed;
        obj->SetActive(false);  // stops this very routine: the rest must not run
        co_await NextFrame();
        ++resumed;
    };
    r->StartRoutine(body());
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    EXPECT_EQ(resumed, 0);
    flag = true;
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}
