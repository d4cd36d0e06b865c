// The app's identity as the game sees it, and the quit notice. Desktop and tests are never
// Android; the app fills the version and data path at start-up and raises quitting once.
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
};

}  // namespace engine
