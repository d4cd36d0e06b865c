// Static helpers: family names and template prefixes, card unlock keys, the attack price and
// the short number format of every coin and price label.
#pragma once

#include <string>

#include "game/data/GameEnums.h"

namespace game {

struct Util {
    // "DinoLv" for exactly "DINOSAUR", else "CharacterLv".
    static std::string GetPrefixByType(const std::string& type);
    static CharacterType ConvertCharacterType(const std::string& type);
    static bool IsUnlock(CharacterType type, int id);
    static void SetUnlock(CharacterType type, int id);
    // 9999 -> "9999", 12345 -> "12K", 1e7 -> "10M", 1e10 -> "10B", 1e13 -> "10T".
    static std::string ConvertNumber(float number);
    // atkPrice x min(level, lvLimitAtkPrice), x 1 below level 1.
    static float GetAtkPrice(int level);
    // For the level held by the battle manager.
    static float GetAtkPrice();
};

}  // namespace game
