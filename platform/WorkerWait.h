// Work handed to a worker thread (a big level design's parse) comes back on a later frame. A
// headless run has a fixed clock, so there the main thread waits for the worker at that frame
// instead: the same script gives the same frames however busy the machine is. (A fetch in
// flight is another matter: the driver keeps its frames in pace with the clock.)
//
//   co_await engine::NextFrame();   // never inside the call that started the work
//   platform::WaitForWorker(done);  // headless: blocks until done; otherwise returns at once
//   co_await whenDone;              // the window keeps drawing while the worker runs
#pragma once

#include <atomic>

namespace platform {

void SetWaitForWorkers(bool wait);
bool WaitsForWorkers();
// Blocks until `done` when waiting is on; returns at once otherwise.
void WaitForWorker(const std::atomic<bool>& done);

}  // namespace platform
