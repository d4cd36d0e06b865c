// The HUD canvas of the game scene: level label, coins, the progress strip, the icons that open
// the card collection, the settings and the daily gift, the buy buttons and Fight, the result
// screen and the notice that no advertisement is available.
#pragma once

#include "content/ui/UiBuild.h"

#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace content {

// Builds the HUD (with its UIController) under `parent` for a 1080x1920 portrait canvas.
engine::GameObject* BuildHudUI(engine::GameObject* parent);
// One of the HUD's own children (labels, icons, panels, result screen), not a dialog.
bool IsHudNode(const std::string& name);

}  // namespace content
