// Command-line options of the mergeboard binary.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;     // empty: the XDG data folder
    std::string scriptPath;  // empty: standard input
    unsigned seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string remoteConfigPath;  // empty: no remote configuration is served
    std::string adsOption;         // --ads fill=F,load=S,length=S; empty: the settings' values
    bool adTestPanel = false;      // the ads test panel over the game scene
    std::string now;               // "yyyy-MM-dd HH:mm:ss": the device clock starts there
    bool help = false;             // print the usage and exit with 0
    // When another process owns the data folder: play a copy of its save, written nowhere,
    // instead of refusing to start (headless runs only).
    bool copyIfOpen = false;
};

// One option of the binary: its name, the value it takes (empty: none) and what it does. The
// parser knows only the options of this table, so the usage text and the README follow it.
struct OptionInfo {
    const char* name;
    const char* value;
    const char* help;
};
const std::vector<OptionInfo>& OptionTable();

// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// $XDG_DATA_HOME/mergeboard, else ~/.local/share/mergeboard, else ./mergeboard-data.
std::string DefaultDataDir();

std::string UsageText();

// Opens a script to read; false with the reason when it is a folder or cannot be read.
bool OpenScript(const std::string& path, std::ifstream& file, std::string& error);
// Creates the data folder if needed and proves it writable; false with the reason.
bool PrepareDataDir(const std::string& dir, std::string& error);

}  // namespace app
