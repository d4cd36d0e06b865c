// Work handed to a worker thread (a big level design's parse), awaited by a routine on the main
// thread: it resumes on a later frame once the work has finished, and the window keeps drawing
// meanwhile. A headless run has a fixed clock, so there the routine waits for the worker at a
// set frame instead (the second after the await): the same script gives the same frames however
// busy the machine is. (A fetch in flight is another matter: the driver keeps its frames in pace
// with the clock.) The browser build has no threads: ask CanRunOnWorker first.
//
//   if (engine::CanRunOnWorker()) {
//       engine::WaitUntil parsed = engine::RunOnWorker([job] { job->Parse(); });
//       co_await parsed;  // named: g++ 12 destroys a co_await's temporaries twice
//   }
//
// The work must not reach into the engine, which belongs to the main thread; give it copies.
#pragma once

#include <functional>

#include "engine/routine/Routine.h"

namespace engine {

// False where the build has no threads (the browser's); the work is then done in place.
bool CanRunOnWorker();
// Headless runs wait for their workers at a set frame (the app sets this once at start).
void SetWaitForWorkers(bool wait);
bool WaitsForWorkers();
// Starts `work` on a thread of its own (in place where there are none) and returns what to
// await. The thread may outlive the routine: keep what the work touches in shared state.
WaitUntil RunOnWorker(std::function<void()> work);

}  // namespace engine
