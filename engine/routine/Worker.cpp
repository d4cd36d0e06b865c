// The worker thread behind RunOnWorker and the headless wait for it.
#include "engine/routine/Worker.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace engine {

namespace {

std::atomic<bool> waitForWorkers{false};

struct WorkerJob {
    std::function<void()> work;
    std::atomic<bool> done{false};
};

void WaitFor(const WorkerJob& job) {
    while (!job.done.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

bool CanRunOnWorker() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

void SetWaitForWorkers(bool wait) {
    waitForWorkers.store(wait);
}

bool WaitsForWorkers() {
    return waitForWorkers.load();
}

WaitUntil RunOnWorker(std::function<void()> work) {
    auto job = std::make_shared<WorkerJob>();
    job->work = std::move(work);
    if (CanRunOnWorker()) {
        std::thread([job] {
            job->work();
            job->done.store(true, std::memory_order_release);
        }).detach();
    } else {
        job->work();
        job->done.store(true, std::memory_order_release);
    }
    if (!WaitsForWorkers())
        return WaitUntil([job] { return job->done.load(std::memory_order_acquire); });
    // Headless: the first frame's check waits for the worker and still says no, so the routine
    // resumes on the frame after it, whatever the worker's pace.
    auto waited = std::make_shared<bool>(false);
    return WaitUntil([job, waited] {
        if (*waited) return true;
        WaitFor(*job);
        *waited = true;
        return false;
    });
}

}  // namespace engine
