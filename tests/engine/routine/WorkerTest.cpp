// Work on a worker thread awaited by a routine: it resumes once the work is done, on a later
// frame; headless, on the second frame after the await however slow the work, so a fixed clock
// gives the same frames every run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/routine/Worker.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

struct Waiter : Component {
    long long resumedAt = -1;
    std::shared_ptr<std::atomic<bool>> workDone = std::make_shared<std::atomic<bool>>(false);
    Routine CAwait(int workMillis) {
        auto done = workDone;
        WaitUntil worked = RunOnWorker([done, workMillis] {
            std::this_thread::sleep_for(std::chrono::milliseconds(workMillis));
            done->store(true);
        });
        co_await worked;
        resumedAt = Time::frameCount();
    }
};

struct HeadlessWaits {
    explicit HeadlessWaits(bool on) { SetWaitForWorkers(on); }
    ~HeadlessWaits() { SetWaitForWorkers(false); }
};

TEST(Worker, HeadlessResumesOnTheSecondFrameWhateverTheWorksPace) {
    if (!CanRunOnWorker()) GTEST_SKIP() << "no threads in this build";
    HeadlessWaits headless(true);
    for (int millis : {0, 60}) {
        Engine engine;
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        long long start = Time::frameCount();
        w->StartRoutine(w->CAwait(millis));
        engine.Tick(1.f / 60);
        EXPECT_TRUE(w->workDone->load()) << "the first frame waited for the worker";
        EXPECT_EQ(w->resumedAt, -1) << millis;
        engine.Tick(1.f / 60);
        EXPECT_EQ(w->resumedAt, start + 2) << millis;
    }
}

TEST(Worker, WithAWindowFramesGoOnUntilTheWorkIsDone) {
    if (!CanRunOnWorker()) GTEST_SKIP() << "no threads in this build";
    Engine engine;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->CAwait(200));
    engine.Tick(1.f / 60);
    EXPECT_EQ(w->resumedAt, -1) << "the frame did not wait for the worker";
    for (int i = 0; i < 2000 && w->resumedAt < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Tick(1.f / 60);
    }
    EXPECT_TRUE(w->workDone->load());
    EXPECT_GT(w->resumedAt, 0);
}

}  // namespace
