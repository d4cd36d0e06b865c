// Fallbacks for a program that links no battle manager (the data tests, tools): no battle in
// play, so level 0 and no units. BattleManager.cpp's definitions replace these when linked.
#include "game/data/BattleHooks.h"

namespace game {

[[gnu::weak]] int CurrentBattleLevel() {
    return 0;
}
[[gnu::weak]] std::vector<BObjData> CurrentAllyFormation() {
    return {};
}

}  // namespace game
