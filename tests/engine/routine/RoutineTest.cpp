// Routines: body to the first wait at once, waits resume on later frames, the owner's object
// going inactive or away stops them, disabling the component alone does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Drives routines frame by frame with Engine::Tick and compares the logs they write with the
// expected turns. The CSteps, CChild and CParent bodies log around their waits, while CLog and
// CEveryFrame stamp entries with the frame number, so both the frame and the order of a wake-up
// can be read back. A body runs to its first wait inside StartRoutine; after that it advances
// during ticks. The tests cover wait ends, order within a pass, stopping, owner lifecycle, nested
// routines and predicates.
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

// Logs "name@frame" on every turn: after each of `waits`, or every frame while `frames` lasts.
Routine CLog(std::vector<std::string>& log, std::string name, std::vector<float> waits) {
    // The name and the waits are taken by value, so the coroutine frame keeps its own copies
    // across suspensions. The log is a reference and must still exist whenever the routine
    // resumes.
    for (float w : waits) {
        co_await WaitSeconds(w);
        log.push_back(name + "@" + std::to_string(Time::frameCount()));
    }
}
Routine CEveryFrame(std::vector<std::string>& log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        log.push_back(name + "@" + std::to_string(Time::frameCount()));
    }
}

// Frames of 1/60 s: the game time after frame 30 is 30 * float(1/60) = 0.5 + 2.6e-8.
float FloatsAbove(float x, int steps) {
    // Steps go toward 1, so x has to start below 1 to rise. Just above 0.5 one step is about 6e-8,
    // so two steps give 0.5 + 1.2e-7 and three give 0.5 + 1.8e-7.
    for (int i = 0; i < steps; ++i) x = std::nextafter(x, 1.f);
    return x;
}

}  // namespace

TEST(Routine, BodyRunsToFirstWaitAtOnceAndZeroWaitResumesNextFrame) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    engine.Tick(kFrame);  // frame 1
    // Frame 1 is already over, so a zero wait begun here can end on frame 2 at the earliest.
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
    // The one entry is "begin", logged inside StartRoutine; 29 frames come to about 0.483 s, short
    // of the wait.
    EXPECT_EQ(r->log.size(), 1u);
    engine.Tick(kFrame);  // frame 30: time 0.5
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after-wait@30");
}

TEST(Routine, SecondsWaitWakesOnTheFrameItsEndIsReachedTable) {
    struct Case {
        float seconds;
        int frame;  // -1: never
    } cases[] = {
        {0.5f, 30},
        {FloatsAbove(0.5f, 2), 30},  // 9e-8 past frame 30's time: within the tolerance
        {FloatsAbove(0.5f, 3), 31},  // 1.5e-7 past it: not
        {0.505f, 31},
        {0.f, 1},
        {-1.f, 1},
        {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const Case& c : cases) {
        // A fresh engine per case starts time and frame count from zero, which the expected frames
        // rely on.
        Engine engine;
        GameObject* obj;
        Runner* r = MakeRunner(obj);
        std::vector<std::string> log;
        r->StartRoutine(CLog(log, "w", {c.seconds}));
        // Forty frames run well past the latest expected wake-up on 31, so an empty log for NaN
        // means the wait did not end.
        for (int i = 0; i < 40; ++i) engine.Tick(kFrame);
        std::vector<std::string> expected;
        if (c.frame > 0) expected.push_back("w@" + std::to_string(c.frame));
        EXPECT_EQ(log, expected) << c.seconds;
    }
}

TEST(Routine, RoutinesWakingInOneFrameTakeTheirTurnsInStartOrder) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    std::vector<std::string> log;
    // All wake on frame 31; the later starts end sooner, and d's second wait began on frame 12.
    r->StartRoutine(CLog(log, "a", {0.51f}));
    // Due on every frame, this one must still take its place between a and b on frame 31 and not
    // run ahead of the timed waits.
    r->StartRoutine(CEveryFrame(log, "frames", 40));
    r->StartRoutine(CLog(log, "never", {std::numeric_limits<float>::quiet_NaN()}));
    // 0.505 s is 30.3 frames and a's 0.51 s is 30.6, so both round up to 31 although b's end comes
    // first. Sorting by end time would put b before a.
    r->StartRoutine(CLog(log, "b", {0.505f}));
    // 0.2 s ends on frame 12, and 0.31 s more ends at 0.51 s, again on frame 31.
    r->StartRoutine(CLog(log, "d", {0.2f, 0.31f}));
    for (int i = 0; i < 35; ++i) engine.Tick(kFrame);
    std::vector<std::string> frame31;
    for (const std::string& e : log)
        if (e.ends_with("@31")) frame31.push_back(e);
    EXPECT_EQ(frame31, (std::vector<std::string>{"a@31", "frames@31", "b@31", "d@31"}));
    // Confirms that d's first wait ended on frame 12, which the arithmetic for its second wait
    // depends on.
    EXPECT_EQ(std::count(log.begin(), log.end(), "d@12"), 1);
}

namespace {

// Starts a zero wait from its Update on frame 3 and from inside a routine's turn on frame 5.
struct LateStarter : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override {
        // CLog reaches its wait inside this call, so the wait begins on frame 3 and may end on
        // frame 4, not later in frame 3.
        if (Time::frameCount() == 3) StartRoutine(CLog(*log, "fromUpdate", {0.f}));
    }
    Routine CStartOnFrame5() {
        while (Time::frameCount() < 5) co_await NextFrame();
        // Adds a routine while the pass over the routines is under way. The new one must not get a
        // turn in that same pass, hence frame 6 and not 5.
        StartRoutine(CLog(*log, "fromRoutine", {0.f}));
    }
};

}  // namespace

TEST(Routine, AWaitThatBeganThisFrameDoesNotEndThisFrame) {
    Engine engine;
    std::vector<std::string> log;
    auto* s = GameObject::Create("starter")->AddComponent<LateStarter>();
    s->log = &log;
    s->StartRoutine(s->CStartOnFrame5());
    for (int i = 0; i < 8; ++i) engine.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"fromUpdate@4", "fromRoutine@6"}));
}

TEST(Routine, ARoutineStoppedEarlierInThePassDoesNotRun) {
    Engine engine;
    GameObject *first, *second;
    Runner* a = MakeRunner(first);
    Runner* b = MakeRunner(second);
    std::vector<std::string> log;
    // A lambda's captures live in the lambda object and not in the coroutine frame. It is kept in
    // a named local so that they are still there when the body resumes.
    auto stopper = [&]() -> Routine {
        co_await WaitSeconds(0.1f);
        second->SetActive(false);
    };
    a->StartRoutine(stopper());
    b->StartRoutine(CLog(log, "timed", {0.1f}));  // due in the same pass
    b->StartRoutine(CEveryFrame(log, "frames", 20));
    // Started last, so its turn comes after those of the two stopped routines. Its seven turns
    // fall on frames 1 to 7, and the last two remain after the log is cleared.
    a->StartRoutine(CEveryFrame(log, "kept", 7));  // the pass goes on past the stopped ones
    for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
    log.clear();
    for (int i = 0; i < 10; ++i) engine.Tick(kFrame);  // frame 6 wakes the 0.1 s waits
    // No "timed@6" or "frames@6": the stopper started first, so its turn on frame 6 deactivates
    // their owner before theirs come up.
    EXPECT_EQ(log, (std::vector<std::string>{"kept@6", "kept@7"}));
    // The stopper and "kept" have finished and the other two were stopped, so nothing may still be
    // counted.
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(Routine, AStoppedLongWaitIsLetGoAtTheNextPass) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    bool frameGone = false;
    struct Flag {
        bool* gone;
        ~Flag() { *gone = true; }
    };
    auto body = [&]() -> Routine {
        // A local of the body lives in the coroutine frame, so its destructor reports when that
        // frame is destroyed.
        Flag flag{&frameGone};
        co_await WaitSeconds(1000);
    };
    // StartRoutine has already run the body up to its wait, so the flag exists when the stop
    // arrives.
    r->StopRoutine(r->StartRoutine(body()));
    EXPECT_FALSE(frameGone);
    // One pass is enough to free the frame, although the wait itself had 1000 s to go.
    engine.Tick(kFrame);
    EXPECT_TRUE(frameGone);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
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
        // The wait ends on frame 6 and NextFrame on frame 7, so a routine that is left alone
        // finishes within the ten ticks below.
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
        // The routine that survives has finished by now and no longer counts as running, so done()
        // is accepted as well.
        EXPECT_EQ(h.IsRunning() || h.state()->handle.done(), c.keepsRunning) << c.action;
        if (c.action == DisableComponent) {
            EXPECT_EQ(r->log.size(), 3u);
        }
        if (c.action == Deactivate) {
            // It does not restart when the object comes back.
            obj->SetActive(true);
            for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
            // Still just "begin": reactivating the object does not pick the stopped routine up
            // again.
            EXPECT_EQ(r->log.size(), 1u);
        }
    }
}

TEST(Routine, AwaitingAChildResumesWhenItFinishes) {
    Engine engine;
    GameObject* obj;
    Runner* r = MakeRunner(obj);
    r->StartRoutine(r->CParent());
    // Awaiting the child runs it at once to its own first wait, so both entries are there before
    // any tick.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child"}));
    // The child's 0.1 s end on frame 6; twelve frames leave room for the parent to resume
    // afterwards.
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
        // The predicate captures flag by reference, so the change made between the ticks below is
        // what lets the routine go on.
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
    // Two more frames have passed since the deactivation, enough for NextFrame to have resumed a
    // routine that was still running.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}
