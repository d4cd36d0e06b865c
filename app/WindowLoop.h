// The windowed game: opens the window, and runs frames of real time (the engine caps a long
// frame) until the player closes it. A script given with --script runs first, exactly as in
// headless mode (fixed 1/60 s frames, shown as they run); when it ends without `quit` the player
// carries on. Closing the window quits the app, which flushes the preference store.
#pragma once

#include <istream>
#include <ostream>

#include "app/App.h"

namespace app {

// Returns the process exit code: 0, 2 for a bad script line, 1 when no window can be opened.
int RunWindow(App& app, std::istream* script, std::ostream& out, std::ostream& errors);

}  // namespace app
