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
    // What ConvertNumber prints: the unit (0 for none, then K, M, B, T) and the whole count of
    // it. Equal ones (the same unit and the same bits of count) print the same text.
    struct ShortNumber {
        int unit = -1;  // -1: none
        float count = 0;
        bool operator==(const ShortNumber& other) const;
    };
    static ShortNumber ShortNumberOf(float number);
    // atkPrice x min(level, lvLimitAtkPrice), x 1 below level 1.
    static float GetAtkPrice(int level);
    // For the level held by the battle manager.
    static float GetAtkPrice();
};

}  // namespace game
