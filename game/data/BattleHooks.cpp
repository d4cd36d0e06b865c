// The battle's registered answers for the saved data, and what they are with no battle.
#include "game/data/BattleHooks.h"

namespace game {

namespace {
BattleHooks hooks;
}

void SetBattleHooks(BattleHooks h) {
    hooks = h;
}

int CurrentBattleLevel() {
    return hooks.currentLevel ? hooks.currentLevel() : kNoBattleLevel;
}

std::vector<BObjData> CurrentAllyFormation() {
    return hooks.allyFormation ? hooks.allyFormation() : std::vector<BObjData>{};
}

}  // namespace game
