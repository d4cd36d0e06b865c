// Enumerator names of the unit families.
#include "game/data/GameEnums.h"

namespace game {

const char* CharacterTypeName(CharacterType type) {
    return type == CharacterType::DINOSAUR ? "DINOSAUR" : "CHARACTER";
}

}  // namespace game
