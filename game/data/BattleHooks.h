// What the data layer needs from the battle in play, without depending on the battle code: the
// battle manager registers its answers when it wakes (BattleManager::Awake). Until one has, and
// in a program with no battle at all (the data tests, the tools): level 0 and no units.
#pragma once

#include <vector>

#include "game/data/BObjData.h"

namespace game {

struct BattleHooks {
    int (*currentLevel)() = nullptr;
    std::vector<BObjData> (*allyFormation)() = nullptr;
};

// Replaces the registered answers (an unset one answers as no battle does).
void SetBattleHooks(BattleHooks hooks);

// What the data layer reads while no battle is in play.
inline constexpr int kNoBattleLevel = 0;

// BattleManager::instance->lv, or kNoBattleLevel.
int CurrentBattleLevel();
// The occupied ally slots from slot 0 upward: family name, unit level, the unit's posIndex.
std::vector<BObjData> CurrentAllyFormation();

}  // namespace game
