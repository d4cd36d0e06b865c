/*
 * Plays a script against the app in fixed time steps. `Run` splits each line into words, looks the
 * first up in the command table and calls it with the rest; a command answers with an empty string
 * or an error, and the first error ends the script with code 2. Commands that let time pass go
 * through `RunFrames`, which charges the frame budget, and `Step`, which advances the app by one
 * `kFrame`. Commands and dump fields may be added from outside, but have to be there before the
 * script line that needs them.
 */
#include "app/HeadlessDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <thread>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/IRemoteConfigService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/text/ParseNumber.h"

namespace app {

std::vector<std::string> SplitCommandLine(const std::string& line) {
    // Words are split at the C locale's white space, as a stream's >> splits them.
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    // A `#` starts a comment even inside a word: "wait 1#x" gives "wait" and "1". Without one,
    // `find` returns npos and the whole line is kept.
    std::string_view text = std::string_view(line).substr(0, line.find('#'));
    std::vector<std::string> words;
    for (size_t start = text.find_first_not_of(kSpace); start != std::string_view::npos;) {
        size_t end = text.find_first_of(kSpace, start);
        // For a word that reaches the end of the line `end` is npos; the oversized count is cut to
        // what is left.
        words.emplace_back(text.substr(start, end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
    }
    return words;
}

// Infinity and NaN are refused here because a NaN would pass the callers' `< 0` checks.
bool ParseNumber(const std::string& text, double& out) {
    return engine::ParseWholeNumber(text, out) && std::isfinite(out);
}

std::string FramesForSeconds(const std::string& command, const std::string& text,
                             long long& frames) {
    double seconds = 0;
    if (!ParseNumber(text, seconds) || seconds < 0)
        return command + " expects SECONDS, a number >= 0, not '" + text + "'";
    // Compared as a double before any conversion: a huge value has no frame count.
    double count = std::round(seconds / HeadlessDriver::kFrame);
    // Durations round to the nearest frame, so one shorter than half a frame gives 0 frames and is
    // still accepted.
    if (count > static_cast<double>(HeadlessDriver::kMaxFrames))
        return command + ": " + text + " seconds is more than one command may run (" +
               std::to_string(HeadlessDriver::kMaxFrames / 60) + " seconds)";
    frames = static_cast<long long>(count);
    return "";
}

namespace {

std::string CommitLine(const engine::PrefBatch& batch, bool done) {
    nlohmann::ordered_json line;
    line["commit"] = done ? "done" : "begin";
    // The closing line carries only the marker; the contents were printed with "begin".
    if (done) return line.dump();
    line["clear"] = batch.clearAll;
    nlohmann::ordered_json sets = nlohmann::ordered_json::object();
    for (const engine::PrefEntry& e : batch.sets) {
        if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
            sets[e.key] = *i;
        } else if (const float* f = std::get_if<float>(&e.value)) {
            // JSON has no infinity or NaN, so such a float is written as null.
            sets[e.key] = std::isfinite(*f)
                              ? nlohmann::ordered_json(engine::Preferences::JsonNumber(*f))
                              : nullptr;
        } else {
            sets[e.key] = std::get<std::string>(e.value);
        }
    }
    line["sets"] = std::move(sets);
    line["deletes"] = batch.deletes;
    // By default the JSON library throws on invalid UTF-8; replacing the bad bytes lets a batch
    // with such a string still be printed.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Each line is flushed at once, so output already printed survives if the process is killed. The
// stream is held by reference and must outlive the driver.
HeadlessDriver::HeadlessDriver(App& app, std::ostream& out)
    : HeadlessDriver(app, [&out](std::string_view line) { out << line << '\n'
                                                              << std::flush; }) {}

HeadlessDriver::HeadlessDriver(App& app, Printer print) : app_(app), print_(std::move(print)) {
    AddBuiltins();
}

std::vector<std::string> HeadlessDriver::CommandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands_) names.push_back(name);
    return names;
}

// A second command of the same name replaces the first, built-in ones included.
void HeadlessDriver::AddCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

void HeadlessDriver::AddDumpField(DumpField field) {
    dumpFields_.push_back(std::move(field));
}

// Frames normally run as fast as they can, but a remote fetch takes real time. While one is in
// flight each frame is held to its real length, so that game time does not race past the answer.
void HeadlessDriver::Step() {
    engine::IRemoteConfigService* remote = app_.engine().platform().remoteConfig.get();
    // Only a fetch in flight: before the first one the status is Pending with nothing to await.
    if (remote && remote->FetchInFlight()) {
        using Clock = std::chrono::steady_clock;
        auto due = lastPaced_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(kFrame));
        // The first frame of a fetch does not sleep, since `lastPaced_` may be left from an
        // earlier fetch; it only records the starting time.
        if (pacing_ && Clock::now() < due) std::this_thread::sleep_until(due);
        // Never ahead of the clock; after a slow frame, no burst to catch up either.
        lastPaced_ = pacing_ ? std::max(due, Clock::now()) : Clock::now();
        pacing_ = true;
    } else {
        pacing_ = false;
    }
    app_.Frame(kFrame);
}

void HeadlessDriver::RunFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        // A negative budget means no limit. The flag is raised only when a frame is asked for with
        // none left: with a budget of 2, `frames 2` passes, while `frames 3` runs two and then
        // fails.
        if (budget_ == 0) {
            overBudget_ = true;
            return;
        }
        if (budget_ > 0) --budget_;
        Step();
    }
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, double seconds) {
    // Long durations are cut to `kMaxFrames` rather than refused; a negative or NaN one gives a
    // limit of 0, and the condition is then just checked once.
    double frames = std::round(seconds / kFrame);
    long long limit =
        frames > 0 ? static_cast<long long>(std::min(frames, static_cast<double>(kMaxFrames))) : 0;
    // The condition is tested before each frame and once more after the last, so a limit of 2
    // tests it after 0, 1 and 2 frames. Without the `overBudget_` check the loop would go on to
    // its limit with no frame running.
    for (long long i = 0; i < limit && !overBudget_; ++i) {
        if (done()) return true;
        RunFrames(1);
    }
    return done();
}

nlohmann::ordered_json HeadlessDriver::Dump() {
    auto& clock = app_.engine().clock();
    nlohmann::ordered_json d;
    d["frame"] = clock.frameCount;
    // Microseconds are plenty and keep the printed time free of float noise.
    d["time"] = std::round(clock.time * 1e6) / 1e6;
    d["scene"] = app_.engine().scenes().GetActiveScene().name;
    // Fields write into the same object in the order they were added, so a later one can overwrite
    // an earlier key.
    for (auto& field : dumpFields_) field(d);
    return d;
}

void HeadlessDriver::AddBuiltins() {
    AddTimeCommands();
    AddPointerCommands();
    AddStateCommands();
}

// wait, frames
void HeadlessDriver::AddTimeCommands() {
    AddCommand("wait", [this](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "wait expects SECONDS >= 0";
        long long frames = 0;
        if (std::string err = FramesForSeconds("wait", a[0], frames); !err.empty()) return err;
        RunFrames(frames);
        return "";
    });
    AddCommand("frames", [this](const std::vector<std::string>& a) -> std::string {
        long long n = 0;
        if (a.size() != 1) return "frames expects N";
        auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), n);
        // Checked before the general syntax error, so a number too big even for `long long` gets
        // the message about the limit.
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && n > kMaxFrames))
            return "frames: " + a[0] + " is more than one command may run (" +
                   std::to_string(kMaxFrames) + " frames)";
        // Comparing `p` with the end refuses trailing text such as "10x", which `from_chars` alone
        // would read as 10.
        if (ec != std::errc() || p != a[0].data() + a[0].size() || n < 0)
            return "frames expects a whole number N >= 0";
        RunFrames(n);
        return "";
    });
}

// press, move, release
void HeadlessDriver::AddPointerCommands() {
    // The message leaves out the command's name, which each caller puts in front. On a screen 1000
    // pixels high, Y 100 becomes 900.
    auto pointArgs = [](const std::vector<std::string>& a, engine::Vector2& p) -> std::string {
        double x, y;
        if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y))
            return "expects X Y in screen pixels";
        // Scripts count from the top-left corner; the engine from the bottom-left.
        p = {static_cast<float>(x), static_cast<float>(engine::Screen::height() - y)};
        return "";
    };
    AddCommand("press", [this, pointArgs](const std::vector<std::string>& a) {
        engine::Vector2 p;
        std::string err = pointArgs(a, p);
        // With bad arguments the pointer stays as it was. Pointer commands run no frames
        // themselves; a later command has to advance the game.
        if (err.empty()) app_.engine().input().SetPointer(true, p);
        return err.empty() ? err : "press " + err;
    });
    AddCommand("move", [this, pointArgs](const std::vector<std::string>& a) {
        engine::Vector2 p;
        std::string err = pointArgs(a, p);
        if (err.empty()) app_.engine().input().MovePointer(p);
        return err.empty() ? err : "move " + err;
    });
    AddCommand("release", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "release takes no arguments";
        auto& in = app_.engine().input();
        // The pointer is lifted where it last was, so a drag ends at its last `move`.
        in.SetPointer(false, in.position());
        return "";
    });
}

// dump, prefs, pause, resume, commits, quit
void HeadlessDriver::AddStateCommands() {
    AddCommand("dump", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "dump takes no arguments";
        print_(Dump().dump());
        return "";
    });
    AddCommand("prefs", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "prefs takes no arguments";
        print_(app_.engine().prefs().ToJson());
        return "";
    });
    // The app going to the background and back, as a window's loss of focus does.
    AddCommand("pause", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "pause takes no arguments";
        app_.Pause(true);
        return "";
    });
    AddCommand("resume", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "resume takes no arguments";
        app_.Pause(false);
        return "";
    });
    // From here on every batch the preference store writes is printed before it is written
    // ({"commit":"begin",...}) and once it is ({"commit":"done"}): what a kill may lose.
    AddCommand("commits", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "commits takes no arguments";
        // The observer stays installed and uses this driver's printer, so the driver must outlive
        // any later preference write.
        app_.engine().prefs().SetCommitObserver(
            [this](const engine::PrefBatch& batch, bool done) { print_(CommitLine(batch, done)); });
        return "";
    });
    AddCommand("quit", [this](const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "quit takes no arguments";
        // Only sets a flag; `Run` sees it before reading another line and then shuts the app down
        // as at the end of a script.
        quit_ = true;
        return "";
    });
}

// Errors are collected during the run and reach the stream only after the app has quit.
int HeadlessDriver::Run(std::istream& script, std::ostream& errors) {
    std::string error;
    int code =
        Run([&script](std::string& line) { return bool(std::getline(script, line)); }, error);
    errors << error;
    return code;
}

int HeadlessDriver::Run(const LineReader& next, std::string& errors) {
    quit_ = false;
    std::string line;
    int lineNo = 0;
    while (!quit_ && next(line)) {
        // Counted before blank and comment lines are skipped, so error messages match the script
        // as an editor shows it.
        ++lineNo;
        std::vector<std::string> words = SplitCommandLine(line);
        if (words.empty()) continue;
        auto it = commands_.find(words[0]);
        if (it == commands_.end()) {
            errors += "line " + std::to_string(lineNo) + ": unknown command '" + words[0] + "'\n";
            app_.Quit();
            return 2;
        }
        std::vector<std::string> args(words.begin() + 1, words.end());
        std::string err = it->second(args);
        // Commands need not check the budget themselves; an error of their own takes precedence
        // over this one.
        if (err.empty() && overBudget_) err = "the script ran past its frame budget";
        if (!err.empty()) {
            errors += "line " + std::to_string(lineNo) + ": " + err + '\n';
            app_.Quit();
            return 2;
        }
    }
    app_.Quit();
    return 0;
}

}  // namespace app
