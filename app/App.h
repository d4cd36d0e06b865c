// Start-up and shut-down shared by the window and the headless driver: the data folder, the
// log file, the preference store, the local platform services, the content, and the first
// scene load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace platform {
class JsonLinesAnalytics;
class EventPipeline;
}  // namespace platform

namespace app {

// Where the game's resources are: beside the binary when installed, else the source tree.
std::string ResourcesRoot();

class App {
public:
    explicit App(const Options& options);
    ~App();

    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }

    // One frame of `seconds`, then every afterFrame observer.
    void Frame(float seconds);
    // Run after each frame (the driver watches the battle with these).
    std::vector<std::function<void()>> afterFrame;
    // The analytics sink installed at start-up; owned by the engine.
    platform::JsonLinesAnalytics& analytics() { return *analytics_; }
    // The envelope and upload of every event (see app/AnalyticsSetup.h).
    platform::EventPipeline& events() { return *events_; }
    // What the app does when it quits: flush the preference store.
    void Quit();
    // The app goes to the background (loss of focus, iconified) or comes back: raises the
    // pause event once per change, and flushes the preference store on a pause.
    void Pause(bool paused);
    bool isPaused() const { return paused_; }
    // While held (an ad of the page covers the game) frames do nothing: the game's clock, input
    // and routines wait.
    void HoldFrames(bool held) { held_ = held; }
    bool framesHeld() const { return held_; }

private:
    Options options_;
    std::string dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    platform::JsonLinesAnalytics* analytics_ = nullptr;
    std::unique_ptr<platform::EventPipeline> events_;
    bool quit_ = false;
    bool paused_ = false;
    bool held_ = false;
};

}  // namespace app
