// The per-unit record the spawner fills from the unit's card and slot and hands to Init:
// strength, side, family, slot and unit level.
#pragma once

#include "game/data/GameEnums.h"

namespace game {

struct BObjDetail {
    int hp = 0;
    int atk = 0;
    ObjType type = ObjType::ALLY;
    CharacterType charType = CharacterType::DINOSAUR;
    int posIndex = 0;
    int lv = 0;
};

}  // namespace game
