// The game's shared enumerations: side, unit family, level phase and outcome. A family's
// enumerator name ("DINOSAUR", "CHARACTER") is the family text of the level design, the saved
// formation and template lookups.
#pragma once

#include "engine/json/Record.h"

namespace game {

enum class ObjType { ALLY = 0, ENEMY = 1 };
enum class CharacterType { DINOSAUR = 0, CHARACTER = 1 };
enum class G_STATE { PREPARE = 0, BATTLE = 1, END = 2 };
enum class GAME_RESULT { WIN = 0, LOSE = 1 };

MB_JSON_ENUM_AS_INT(ObjType)
MB_JSON_ENUM_AS_INT(CharacterType)

// "DINOSAUR" or "CHARACTER".
const char* CharacterTypeName(CharacterType type);

}  // namespace game
