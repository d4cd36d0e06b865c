// The design checker: a level-design document, or a whole remote-configuration document (key
// to value), judged by the rules the game applies when it loads one. The rules themselves live
// in the game (game/data/LvDesignRules); this only finds the documents' parts and words the
// findings, one line each, naming the place:
//
//   LvDesign: liLvData[12].liEOData[3].posIndex: slot 17 is not on the enemy side (0 to 14); ...
#pragma once

#include <string>
#include <vector>

#include "game/data/LvDesignRules.h"

namespace tools {

struct CheckFinding {
    game::FindingSeverity severity = game::FindingSeverity::Error;
    std::string text;  // "LvDesign: liLvData[3].lvInfo: ...", or "line 2, column 5: ..."
};

// Checks one document's text. The game's board must be wired (content::WireLevelDesignBoard).
std::vector<CheckFinding> CheckDocument(const std::string& text);

// Registers the game's content on a fresh engine and wires the board, once per process.
void PrepareGameRules();

}  // namespace tools
