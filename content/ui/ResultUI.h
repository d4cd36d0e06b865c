// The result screen under the HUD: victory or defeat title, the payout, the dial of multiplier
// sectors with its turning arrow, the bonus a claim pays, claim and no-thanks.
#pragma once

#include <vector>

#include "game/ui/XBonus.h"

namespace engine {
class GameObject;
}

namespace game {
class UIResult;
}

namespace content {

// The dial's sectors, clockwise from the top: centres 45 degrees apart.
const std::vector<game::XBonus>& ResultDialSectors();

// Builds the result screen, inactive, under `hud`.
game::UIResult* BuildResultUI(engine::GameObject* hud);

}  // namespace content
