/*
 * Plays from level 0 in a single application, retrying each level until it is won or maxTries is
 * used up, and appends the results as CSV rows. Every battle's level is compared with the loop's,
 * so a result is never filed under the wrong level.
 */
#include "tools/GameRun.h"

#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "tools/SimRows.h"

namespace tools {

std::string PlayGame(const GamePlan& plan, const std::string& rowsPath) {
    std::ofstream rows(rowsPath, std::ios::app);
    if (!rows) return "cannot write " + rowsPath;
    app::Options options;
    options.headless = true;
    options.dataDir = plan.dataDir;
    options.seed = plan.seed;
    options.remoteConfigPath = plan.remoteConfig;
    app::App application(options);
    std::ostringstream ignored;
    app::HeadlessDriver driver(application, ignored);
    app::Autoplayer player(driver, application, plan.player, plan.seed);

    for (int level = 0; level <= plan.lastLevel; ++level) {
        LevelRow row{
            .level = level, .player = app::PlayerModelName(plan.player), .seed = plan.seed};
        for (int t = 1; t <= plan.maxTries && !row.cleared; ++t) {
            app::LevelPlay play;
            if (std::string err = player.PlayLevel(play); !err.empty()) return err;
            if (play.level != level)
                return "expected to play level " + std::to_string(level) + ", the game is at " +
                       std::to_string(play.level);
            // A level lost twice and then won gives firstWon false, tries 3 and cleared true, with
            // battleSeconds from the first battle and coinsAfter from the third.
            if (t == 1) {
                row.firstWon = play.won;
                row.battleSeconds = play.battleSeconds;
            }
            row.tries = t;
            row.cleared = play.won;
            row.coinsAfter = play.coins;
        }
        // Written before the break so a level never won still gets its row, and flushed so
        // finished rows outlast a later crash.
        if (level >= plan.firstLevel) rows << CsvLine(row) << '\n' << std::flush;
        if (!row.cleared) break;
    }
    application.Quit();
    return "";
}

}  // namespace tools
