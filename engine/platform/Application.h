// The app's identity as the game sees it, and the quit and pause notices. Desktop and tests are
// never Android; the app fills the version and data path at start-up, raises quitting once, and
// raises paused when it goes to the background (true: loss of focus, iconified) and back.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

struct Application {
    bool isAndroid = false;
    std::string version = "1.0.0";
    std::string dataPath;
    // Raised by the app just before it shuts down (components flush what they keep).
    Event<> quitting;
    // The app's pause (the ads manager's OnApplicationPause); the app flushes the preference
    // store right after a pause, since a backgrounded app is often killed without a word.
    Event<bool> paused;
};

}  // namespace engine
