// The headless switch for waiting on workers.
#include "platform/WorkerWait.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
// Polls a worker's done flag from the waiting thread, but only while a process-wide switch, off at
// first, is on.
std::atomic<bool> waitForWorkers{false};
}

void SetWaitForWorkers(bool wait) {
    waitForWorkers.store(wait);
}

bool WaitsForWorkers() {
    return waitForWorkers.load();
}

void WaitForWorker(const std::atomic<bool>& done) {
    if (!WaitsForWorkers()) return;
    // Acquire makes what the worker wrote before a release store of done visible here.
    while (!done.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace platform
