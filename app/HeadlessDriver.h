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
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"

namespace app {

class HeadlessDriver {
public:
    static constexpr float kFrame = 1.f / 60;
    // The most frames one command may run: a day of game time (about an hour of real time
    // headless). More is a mistake in the script, not a run to wait for.
    static constexpr long long kMaxFrames = 24LL * 60 * 60 * 60;

    // A command gets its arguments; it returns an error message, empty on success.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    using DumpField = std::function<void(nlohmann::ordered_json& dump)>;

    // Prints one result line (the driver adds the line's end).
    using Printer = std::function<void(std::string_view line)>;
    // Gives the script's next line; false at its end.
    using LineReader = std::function<bool(std::string& line)>;

    // Each result line is flushed as it is printed, for whoever reads the output as it runs.
    HeadlessDriver(App& app, std::ostream& out);
    // Without a stream: the page collects the lines in memory, and streams would bring the
    // standard library's whole locale machinery into its download.
    HeadlessDriver(App& app, Printer print);

    void AddCommand(const std::string& name, Command command);
    // Every command name added so far, sorted.
    std::vector<std::string> CommandNames() const;
    void AddDumpField(DumpField field);

    // Runs the script; returns the process exit code (0, or 2 on a bad line).
    int Run(std::istream& script, std::ostream& errors);
    // The same, for each line `next` gives; the error line, if any, goes to `errors`.
    int Run(const LineReader& next, std::string& errors);

    // Runs frames until `done` or until `seconds` of game time have passed (at most
    // kMaxFrames); true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void RunFrames(long long frames);
    // The frames the whole script may run, for fuzzing (default: no limit). Past it no frame
    // runs and the script stops with an error at the line that asked for more.
    void SetFrameBudget(long long frames) { budget_ = frames; }
    nlohmann::ordered_json Dump();
    // Prints a result line where dumps and other results go (standard output in the app).
    void Print(std::string_view line) { print_(line); }

private:
    void AddBuiltins();
    void AddTimeCommands();
    void AddPointerCommands();
    void AddStateCommands();
    // One frame of kFrame. While a remote-configuration fetch is in flight, frames keep pace
    // with the wall clock (the answer takes real time); otherwise they run as fast as they can.
    void Step();
    App& app_;
    std::chrono::steady_clock::time_point lastPaced_;
    bool pacing_ = false;
    Printer print_;
    std::map<std::string, Command> commands_;
    std::vector<DumpField> dumpFields_;
    bool quit_ = false;
    long long budget_ = -1;  // frames left; -1: no limit
    bool overBudget_ = false;
};

// Splits a script line into words, dropping a comment that starts with '#'.
std::vector<std::string> SplitCommandLine(const std::string& line);
bool ParseNumber(const std::string& text, double& out);
// The frames that `seconds` of game time take; an error message (naming `command`) when the
// text is not a number >= 0 or asks for more than HeadlessDriver::kMaxFrames.
std::string FramesForSeconds(const std::string& command, const std::string& text,
                             long long& frames);

}  // namespace app
