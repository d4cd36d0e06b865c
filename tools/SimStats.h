// Figures drawn from the simulator's rows: per level and player, and per player over a kind of
// level (normal or boss, by the level's lvInfo marker 2).
#pragma once

#include <string>
#include <vector>

#include "game/data/ConfigLvDesign.h"
#include "tools/SimRows.h"

namespace tools {

struct LevelStats {
    int level = 0;
    bool boss = false;
    int games = 0;  // seeds that reached the level
    double firstWinRate = 0;
    double meanTries = 0;
    int maxTries = 0;
    int uncleared = 0;  // seeds that never won it
    double medianBattle = 0;
    double medianCoins = 0;
    double medianEarned = 0;                          // what the level's result screens paid
    double medianDinoPrice = 0, medianCharPrice = 0;  // at the level's start
};

struct PlayerSummary {
    std::string player;
    double normalWinRate = 0;  // first try, over every normal level played by every seed
    double bossWinRate = 0;
    int normalLevels = 0, bossLevels = 0;
    int maxTries = 0;
    double medianBattle = 0;  // of every first try
    int clearedByAll = 0;     // levels from the start that every seed cleared
    int seeds = 0;
};

bool IsBoss(const game::ConfigLvDesign& design, int level);

// One entry per level the player reached, by level.
std::vector<LevelStats> StatsByLevel(const std::vector<LevelRow>& rows, const std::string& player,
                                     const game::ConfigLvDesign& design);
PlayerSummary Summarise(const std::vector<LevelRow>& rows, const std::string& player,
                        const game::ConfigLvDesign& design, int firstLevel);

double Median(std::vector<double> values);

}  // namespace tools
