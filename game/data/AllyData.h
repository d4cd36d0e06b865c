// The saved ally formation, stored as compact JSON under "AllyData":
// {"liAOData":[{"type":"DINOSAUR","lv":1,"posIndex":13}]}
#pragma once

#include <vector>

#include "game/data/BObjData.h"

namespace game {

struct AllyData {
    std::vector<BObjData> liAOData;
};
MB_JSON_RECORD(AllyData, liAOData)

}  // namespace game
