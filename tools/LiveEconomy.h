// The economy real installs saw per level, from their battle_end events: the coins a level's
// result screens paid, the buy buttons' prices when it started, the balance after it; the
// same figures `sim` writes, so the two can be drawn side by side.
//
// A battle_end carries the balance when its try was set up (`coins_start`) and when it ended
// (`coins_end`); the result screen pays in between, so the next battle's coins_start less this
// one's coins_end is what that screen paid, its video bonus included. A level's figures are
// whole when its first try and every later one are seen, and the battle after its last.
//
//   std::map<int, tools::InstallLevelEconomy> m = tools::InstallEconomy(battles);
#pragma once

#include <map>
#include <vector>

#include "tools/LiveEvents.h"

namespace tools {

struct InstallLevelEconomy {
    bool prices = false;  // the level's first try was seen with its economy
    double dinoPrice = 0, charPrice = 0;
    bool whole = false;  // every try and the battle after the last: earned and coinsAfter
    double earned = 0, coinsAfter = 0;
};

// One install's battle_end events in seq order -> its economy per level.
std::map<int, InstallLevelEconomy> InstallEconomy(const std::vector<const LiveEvent*>& battles);

// One level's figures over a group's installs, one value per install that has it.
struct LevelEconomy {
    std::vector<double> dinoPrice, charPrice, earned, coinsAfter;
    void Add(const InstallLevelEconomy& e);
};

}  // namespace tools
