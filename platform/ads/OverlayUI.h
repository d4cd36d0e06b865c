// Small builders for the local services' screens (ad overlay, banner strips, consent form):
// plain engine UI nodes, so the renderer draws them and the headless driver can click them.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform::overlay {

// A screen-space canvas in the persistent scene, drawn over lower sorting orders.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder);
// A node under `parent` with its rect: anchors (min, max), pivot, position and size delta.
engine::RectTransform* MakeNode(engine::Transform& parent, const std::string& name,
                                engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 pivot, engine::Vector2 position,
                                engine::Vector2 size);
engine::Image* AddImage(engine::RectTransform* node, engine::Color color);
engine::Text* AddText(engine::RectTransform* node, const std::string& text, float fontSize);
// A button with a label, clicked through the handler named `handlerName`.
engine::Button* AddButton(engine::RectTransform* node, const std::string& label,
                          const std::string& handlerName, std::function<void()> onClick);

// A button showing an arrow head that points down: the way what it folds will move.
engine::Button* AddArrowButton(engine::RectTransform* node, const std::string& handlerName,
                               std::function<void()> onClick);

}  // namespace platform::overlay
