// The look of the local services' screens (ad overlay, banner strips, consent form): flat
// colour fills, plain white labels, light buttons. Their nodes come from the engine's UI kit
// (engine/ui/UiBuild.h), so the renderer draws them and the headless driver can click them.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace platform::overlay {

// A flat fill of `color` that takes touches (a press on it stays on it).
engine::Image* Fill(engine::GameObject* node, engine::Color color);
// Bold white text in the default face, no outline.
engine::Text* Label(engine::GameObject* node, const std::string& text, float fontSize);
// A light button with a dark label, clicked through the handler named `handlerName`.
engine::Button* LabelButton(engine::GameObject* node, const std::string& label,
                            const std::string& handlerName, std::function<void()> onClick);
// A light button showing an arrow head that points down: the way what it folds will move.
engine::Button* ArrowButton(engine::GameObject* node, const std::string& handlerName,
                            std::function<void()> onClick);

}  // namespace platform::overlay
