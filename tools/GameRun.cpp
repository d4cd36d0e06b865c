/*
 * Plays one planned game inside this process and appends a row for each level in the wanted range.
 * PlayGame copies a saved game into the data folder before PlayLevels creates the App on it, and
 * copies the folder out again only after the App has quit and been destroyed. The number of lost
 * battles travels in a file beside the data, because the scripted player is created anew for each
 * game and is given that count.
 */
#include "tools/GameRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "tools/SimRows.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The saved game without its logs and event files, which a carried-on game does not need.
bool CopyData(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        std::string name = e.path().filename().string();
        // Matches by prefix, so a name such as events.jsonl.1 is left out too.
        if (name.rfind("events.jsonl", 0) == 0 || name.rfind("mergeboard.log", 0) == 0) continue;
        fs::copy(e.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return !ec;
}

// When error is set, the other fields carry no result.
struct Played {
    std::string error;
    int losses = 0;        // battles lost, those of the game carried on from included
    bool cleared = false;  // the last level played was won
};

Played PlayLevels(const GamePlan& plan, int startLevel, int losses, std::ofstream& rows) {
    Played out;
    out.losses = losses;
    app::Options options;
    options.headless = true;
    options.dataDir = plan.dataDir;
    options.seed = plan.seed;
    options.remoteConfigPath = plan.remoteConfig;
    app::App application(options);
    std::ostringstream ignored;
    app::HeadlessDriver driver(application, ignored);
    app::Autoplayer player(driver, application, plan.player, plan.seed, losses);

    for (int level = startLevel; level <= plan.lastLevel; ++level) {
        LevelRow row{
            .level = level, .player = app::PlayerModelName(plan.player), .seed = plan.seed};
        // Stops at the first win or after maxTries. Two losses and then a win give tries 3,
        // firstWon false and two more losses.
        for (int t = 1; t <= plan.maxTries && !row.cleared; ++t) {
            app::LevelPlay play;
            if (std::string err = player.PlayLevel(play); !err.empty()) return {.error = err};
            // Guards the row's level number, for instance when a saved game was not left at
            // firstLevel.
            if (play.level != level)
                return {.error = "expected to play level " + std::to_string(level) +
                                 ", the game is at " + std::to_string(play.level)};
            // Prices, battle time and firstWon describe the first try only; coinsEarned sums all
            // tries and coinsAfter keeps the last.
            if (t == 1) {
                row.firstWon = play.won;
                row.battleSeconds = play.battleSeconds;
                row.dinoPrice = play.dinoPrice;
                row.charPrice = play.charPrice;
            }
            row.coinsEarned += play.earned;
            row.tries = t;
            row.cleared = play.won;
            row.coinsAfter = play.coins;
            out.losses += !play.won;
        }
        // Earlier levels are played but not written. Flushing each row keeps it if the process
        // ends during a later level.
        if (level >= plan.firstLevel) rows << CsvLine(row) << '\n' << std::flush;
        out.cleared = row.cleared;
        if (!row.cleared) break;
    }
    application.Quit();
    return out;
}

}  // namespace

std::string PlayGame(const GamePlan& plan, const std::string& rowsPath) {
    std::ofstream rows(rowsPath, std::ios::app);
    if (!rows) return "cannot write " + rowsPath;
    int startLevel = 0, losses = 0;
    if (!plan.resumeFrom.empty()) {
        if (!CopyData(fs::path(plan.resumeFrom) / "data", plan.dataDir))
            return "cannot copy the saved game in " + plan.resumeFrom;
        // A missing file leaves the count at 0.
        std::ifstream(fs::path(plan.resumeFrom) / "losses") >> losses;
        startLevel = plan.firstLevel;
    }
    Played played = PlayLevels(plan, startLevel, losses, rows);
    if (!played.error.empty()) return played.error;
    // Without a win on the last level played there is no finished point to carry on from, so
    // nothing is saved.
    if (!plan.keepIn.empty() && played.cleared) {
        std::error_code ec;
        // Clears an earlier save first, so that none of its files mix with the new ones.
        fs::remove_all(plan.keepIn, ec);
        if (!CopyData(plan.dataDir, fs::path(plan.keepIn) / "data"))
            return "cannot save the game in " + plan.keepIn;
        std::ofstream(fs::path(plan.keepIn) / "losses") << played.losses << '\n';
    }
    return "";
}

}  // namespace tools
