// One simulated game: a fresh install played headless by one player model with one seed, level
// after level, through the same scripted player as the driver's `autoplay`. Runs in its own
// process (the game's managers are single instances), so the simulator forks one per game.
#pragma once

#include <string>

#include "app/Autoplayer.h"

namespace tools {

struct GamePlan {
    app::PlayerModel player = app::PlayerModel::Sensible;
    unsigned seed = 1;
    int firstLevel = 0;  // rows are written from here; play always starts at a fresh first level
    int lastLevel = 0;
    int maxTries = 10;         // a level not won in this many battles ends the game
    std::string dataDir;       // fresh folder of this game
    std::string remoteConfig;  // remote-configuration document served to the game
    // A saved game to carry on from (a folder `keepIn` of an earlier game): its data folder
    // and its player's lost battles. The game then starts at `firstLevel`, where it was left.
    std::string resumeFrom;
    // Where the game is saved when its last level was cleared, for a later game to carry on.
    std::string keepIn;
};

// Plays the game and appends one CSV row a level to `rowsPath`. Returns an error message,
// empty on success (a level that was never won is a result, not an error).
std::string PlayGame(const GamePlan& plan, const std::string& rowsPath);

}  // namespace tools
