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

// Small builders shared by the HUD's screens. Positions are canvas units from the anchor.
namespace hud {

using ui::Node;
engine::Image* Picture(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                       engine::Vector2 at, engine::Vector2 size, const std::string& sprite);
engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                    engine::Vector2 at, engine::Vector2 size, float fontSize,
                    const std::string& text, const std::string& font = "hud");
// A sprite with a Button whose click runs `handler`, registered under `handlerName`.
engine::GameObject* ButtonNode(const std::string& name, engine::GameObject* parent,
                               engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size,
                               const std::string& sprite, const std::string& handlerName,
                               std::function<void()> handler);

}  // namespace hud

}  // namespace content
