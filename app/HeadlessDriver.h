// The headless driver: runs the app with a fixed frame of 1/60 s and reads one command a line.
// Later features add commands and dump fields through AddCommand and AddDumpField.
//
//   wait S | frames N | press X Y | move X Y | release | dump | prefs | pause | resume |
//   commits | quit
//
// Pointer positions are screen pixels from the top-left corner, as in a screenshot.
#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"

namespace app {

class HeadlessDriver {
public:
    static constexpr float kFrame = 1.f / 60;

    // A command gets its arguments; it returns an error message, empty on success.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    using DumpField = std::function<void(nlohmann::ordered_json& dump)>;

    HeadlessDriver(App& app, std::ostream& out);

    void AddCommand(const std::string& name, Command command);
    // Every command name added so far, sorted.
    std::vector<std::string> CommandNames() const;
    void AddDumpField(DumpField field);

    // Runs the script; returns the process exit code (0, or 2 on a bad line).
    int Run(std::istream& script, std::ostream& errors);

    // Runs frames until `done` or until `seconds` of game time have passed; true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void RunFrames(long long frames);
    nlohmann::ordered_json Dump();
    // Where dumps and other results go (standard output in the app).
    std::ostream& out() { return out_; }

private:
    void AddBuiltins();
    // One frame of kFrame. While a remote-configuration fetch is in flight, frames keep pace
    // with the wall clock (the answer takes real time); otherwise they run as fast as they can.
    void Step();
    App& app_;
    std::chrono::steady_clock::time_point lastPaced_;
    bool pacing_ = false;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::vector<DumpField> dumpFields_;
    bool quit_ = false;
};

// Splits a script line into words, dropping a comment that starts with '#'.
std::vector<std::string> SplitCommandLine(const std::string& line);
bool ParseNumber(const std::string& text, double& out);

}  // namespace app
