/*
 * Turns the command line into an Options value and checks the places the run depends on before the
 * game is built. Each word is first looked up in the option table and then handled by a branch of
 * the parser, so the table drives both what is accepted and the usage text. Values that other code
 * interprets later are test-parsed here and kept as text, which makes a typo fail at startup. The
 * script and data folder helpers try the real operation and put the reason for a failure in an
 * error string.
 */
#include "app/Options.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/ArgReader.h"
#include "app/KitSetup.h"
#include "engine/text/DateTime.h"
#include "engine/text/ParseNumber.h"

namespace app {

static bool ParseUnsigned(const std::string& s, unsigned& out) {
    return engine::ParseWholeNumber(s, out);
}

// Splits at the first lowercase x, so "1080x1920" gives 1080 and 1920, while "1080X1920" is
// refused. The outputs are written only once both halves have passed, so a failure leaves the
// caller's size as it was.
static bool ParseScreen(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    unsigned uw = 0, uh = 0;
    if (!ParseUnsigned(s.substr(0, x), uw) || !ParseUnsigned(s.substr(x + 1), uh)) return false;
    // Both ends are inclusive: 16 and 16384 pass, 15 and 16385 do not. The upper bound also keeps
    // the casts to int below lossless.
    if (uw < 16 || uh < 16 || uw > 16384 || uh > 16384) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

const std::vector<OptionInfo>& OptionTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the usage text.
    static const std::vector<OptionInfo> table{
        {"--headless", "", "run without a window, driven by a script"},
        {"--data-dir", "DIR", "the folder of saves, logs and settings"},
        {"--script", "FILE", "the driver script (default standard input)"},
        {"--seed", "N", "the random seed"},
        {"--screen", "WxH", "the screen size in pixels"},
        {"--remote-config", "FILE|URL", "where the remote configuration is fetched from"},
        {"--ads", "local|fill=F,load=S,length=S", "the local ad network and its behaviour"},
        {"--ad-test-panel", "", "the ads test panel over the game scene"},
        {"--now", "\"yyyy-MM-dd HH:mm:ss\"", "where the device clock starts"},
        {"--copy-if-open", "",
         "headless: if another process has the data folder open, play a copy that is never saved"},
        {"--help", "", "print this usage and exit"},
    };
    return table;
}

static bool IsKnownOption(const std::string& name) {
    for (const OptionInfo& o : OptionTable())
        if (name == o.name) return true;
    return false;
}

// Reads the words left to right into one Options, stopping at the first bad one. Fields whose
// option is not given keep the defaults of the struct.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    ArgReader words(args);
    while (!words.Done()) {
        const std::string a = words.Next();
        // This check comes before the branches, so a new option needs both a table row and a
        // branch: without the row it is rejected here, without the branch it reaches the assert.
        if (!IsKnownOption(a)) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        // Takes the word after the option as its value. When it returns false the branches return
        // at once, leaving the message it was given to fill as the one the user sees.
        auto value = [&](std::string& out) { return words.Value(a, out, error); };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseUnsigned(v, o.seed)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            if (!ParseScreen(v, o.screenWidth, o.screenHeight)) {
                error = "--screen takes WIDTHxHEIGHT in pixels, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfigPath)) return std::nullopt;
        } else if (a == "--ads") {
            // A scratch copy that is thrown away: the option is applied to it only to find
            // mistakes, and the text itself is what Options carries on.
            platform::LocalAdNetworkSettings check;
            if (!value(o.adsOption) || !ApplyAdsOption(o.adsOption, check, error))
                return std::nullopt;
        } else if (a == "--ad-test-panel") {
            o.adTestPanel = true;
        } else if (a == "--now") {
            // The parsed time is discarded too; only the checked string is kept.
            engine::DateTime t;
            if (!value(o.now)) return std::nullopt;
            if (!engine::DateTime::TryParse(o.now, t)) {
                error = "--now takes \"yyyy-MM-dd HH:mm:ss\", not '" + o.now + "'";
                return std::nullopt;
            }
        } else if (a == "--copy-if-open") {
            o.copyIfOpen = true;
        } else if (a == "--help") {
            o.help = true;
        } else {
            // Reached only if the table has a row that no branch above handles. With NDEBUG the
            // assert is compiled out and such an option would be accepted without effect.
            assert(false && "an option of OptionTable has no branch in ParseOptions");
        }
    }
    // Tested after the loop so that the two options may come in either order. With --help nothing
    // is run, so the usage is still printed.
    if (o.copyIfOpen && !o.headless && !o.help) {
        error = "--copy-if-open is for headless runs (with --headless)";
        return std::nullopt;
    }
    return o;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. XDG_DATA_HOME=/d gives /d/mergeboard,
    // whatever HOME holds.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/mergeboard";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/mergeboard";
    // Relative, so without either variable the saves depend on the directory the game is started
    // from.
    return "mergeboard-data";
}

// An option with a value becomes " [--seed N]", one without becomes " [--headless]". The help
// column of the table is not printed.
std::string UsageText() {
    std::string text = "usage: mergeboard";
    for (const OptionInfo& o : OptionTable()) {
        text += std::string(" [") + o.name;
        if (*o.value) text += std::string(" ") + o.value;
        text += "]";
    }
    return text + "\n";
}

bool OpenScript(const std::string& path, std::ifstream& file, std::string& error) {
    std::error_code ec;
    // Tested first because opening a folder for reading can succeed on Linux. A missing path is
    // simply not a directory here, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = "it is a folder";
        return false;
    }
    file.open(path);
    if (!file) {
        // errno is read straight after the failed open, before another library call can change it.
        error = std::strerror(errno);
        return false;
    }
    // Opening can succeed where reading fails: find out now, not as an empty script.
    if (file.peek() == std::char_traits<char>::eof() && file.bad()) {
        error = "it cannot be read";
        return false;
    }
    // Peeking at an empty file sets the end-of-file flag. Clearing it hands the caller a good
    // stream, so an empty script is accepted; peek consumes nothing, so the first character is
    // still there.
    file.clear();
    return true;
}

bool PrepareDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Makes missing parent folders as well, and a folder that already exists is not an error.
    fs::create_directories(dir, ec);
    // The second test reuses the error code, so the message is the system's reason if there is
    // one, and the plain text when the path exists as something else.
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot be created: " + (ec ? ec.message() : std::string("it is not a folder"));
        return false;
    }
    // The store, the log and the event file all live here: a folder we cannot write to would
    // lose every change in silence.
    fs::path probe = fs::path(dir) / (".write-test-" + std::to_string(::getpid()));
    // Really creating a file also catches what permission bits do not show, such as a read-only
    // mount. The process id in the name keeps two games starting on one folder from removing each
    // other's probe.
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    // The result is ignored: the folder has already been proved writable.
    fs::remove(probe, ec);
    return true;
}

}  // namespace app
