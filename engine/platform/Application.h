// The app's identity as the game sees it, its deployment values, and the quit and pause
// notices. Desktop and tests are never Android; the app fills the version, data path and
// deployment values at start-up, raises quitting once, and raises paused when it goes to the
// background (true: loss of focus, iconified) and back.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

struct Application {
    bool isAndroid = false;
    std::string version = "1.0.0";
    std::string dataPath;
    // The deployment's ids and keys by name (read by the app from its settings, never compiled
    // in, never logged).
    std::map<std::string, std::string, std::less<>> deployment;
    // Raised by the app just before it shuts down (components flush what they keep).
    Event<> quitting;
    // The app's pause (the ads manager's OnApplicationPause); the app flushes the preference
    // store right after a pause, since a backgrounded app is often killed without a word.
    Event<bool> paused;

    // The deployment value called `key`; empty when the deployment has none.
    std::string Deployment(std::string_view key) const {
        auto it = deployment.find(key);
        return it == deployment.end() ? std::string() : it->second;
    }
};

}  // namespace engine
