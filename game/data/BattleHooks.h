// What the data layer needs from the battle in play, without depending on the battle code:
// BattleManager.cpp defines both. With no battle manager: level 0 and no units.
#pragma once

#include <vector>

#include "game/data/BObjData.h"

namespace game {

// BattleManager::instance->lv, or 0.
int CurrentBattleLevel();
// The occupied ally slots from slot 0 upward: family name, unit level, the unit's posIndex.
std::vector<BObjData> CurrentAllyFormation();

}  // namespace game
