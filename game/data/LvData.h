// One level of the level design: its number (not read), preset allies (empty: the saved
// formation), enemies and the HUD's progress marker (1 battle, 2 boss, other none).
#pragma once

#include <vector>

#include "game/data/BObjData.h"

namespace game {

struct LvData {
    int lv = 0;
    std::vector<BObjData> liAOData;
    std::vector<BObjData> liEOData;
    int lvInfo = 0;
};
MB_JSON_RECORD(LvData, lv, liAOData, liEOData, lvInfo)

}  // namespace game
