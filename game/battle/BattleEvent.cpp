// Registration of the board input component.
#include "game/battle/BattleEvent.h"

namespace game {

void BattleEvent::Awake() {
    instance = this;
}

void BattleEvent::OnDestroy() {
    if (instance == this) instance = nullptr;
}

BattleEvent::~BattleEvent() {
    if (instance == this) instance = nullptr;
}

}  // namespace game
