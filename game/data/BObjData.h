// One unit of the level design or of the saved ally formation: family text, unit level and
// slot on its side. JSON keys are the field names.
#pragma once

#include <string>

#include "engine/json/Record.h"

namespace game {

struct BObjData {
    std::string type;  // "DINOSAUR"; any other text is a warrior
    int lv = 0;
    int posIndex = 0;
};
MB_JSON_RECORD(BObjData, type, lv, posIndex)

}  // namespace game
