// The level design document's root: the levels in play order (level index i is entry i).
#pragma once

#include <vector>

#include "game/data/LvData.h"

namespace game {

struct ConfigLvDesign {
    std::vector<LvData> liLvData;
};
MB_JSON_RECORD(ConfigLvDesign, liLvData)

}  // namespace game
