// One card per unit family and level: id = level - 1, display name, the two pictures (sprite
// names) and the hit points and damage of every unit of that family and level.
#pragma once

#include <string>

#include "engine/json/Record.h"
#include "game/data/GameEnums.h"

namespace game {

struct Card {
    int id = 0;
    CharacterType type = CharacterType::DINOSAUR;
    std::string name;
    std::string lockSprite;
    std::string activeSprite;
    int hp = 0;
    int atk = 0;
};
MB_JSON_RECORD(Card, id, type, name, lockSprite, activeSprite, hp, atk)

}  // namespace game
