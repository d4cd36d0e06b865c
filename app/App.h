// Start-up and shut-down shared by the window and the headless driver: the data folder, the
// log file, the preference store, the scenes, and the first scene load.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

class App {
public:
    explicit App(const Options& options);
    ~App();

    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }

    // One frame of `seconds`.
    void Frame(float seconds) { engine_->Tick(seconds); }
    // What the app does when it quits: flush the preference store.
    void Quit();

private:
    Options options_;
    std::string dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    bool quit_ = false;
};

}  // namespace app
