// The builders of UI nodes every screen, overlay and panel is made of. Positions are canvas
// units from the anchor of the parent (1080x1920 reference).
//
//   GameObject* panel = ui::Node("panel", root, {0.5f, 0.5f}, {0, 0}, {900, 600});
//   ui::AddImage(panel, "panel");
//   ui::TextNode("title", panel, {0.5f, 1}, {0, -60}, {860, 100}, 72, "CARDS", "title");
//   ui::ButtonNode("btnClose", panel, {1, 1}, {-15, -15}, {130, 130}, "close", "Close", close);
#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Button;
}  // namespace engine

namespace content {

namespace ui {

// A node pinned at `anchor` of its parent, `at` from it, of `size` canvas units.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent,
                         engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size);
// A node covering its parent.
engine::GameObject* StretchedNode(const std::string& name, engine::GameObject* parent);
// A dimmer or background: covers the whole screen, under a notch too, where the rest of its
// canvas keeps to the safe area.
engine::GameObject* BackdropNode(const std::string& name, engine::GameObject* parent);
// A node showing `sprite` (its Image); it takes touches only with `raycastTarget`.
engine::Image* ImageNode(const std::string& name, engine::GameObject* parent,
                         engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size,
                         const std::string& sprite, bool raycastTarget = false);
// A node of bold outlined text in `font` ("hud" or "title").
engine::Text* TextNode(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                       engine::Vector2 at, engine::Vector2 size, float fontSize,
                       const std::string& text, const std::string& font = "hud");
// A node with a Button on `sprite` whose click runs `handler`, registered under `handlerName`.
engine::GameObject* ButtonNode(const std::string& name, engine::GameObject* parent,
                               engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size,
                               const std::string& sprite, const std::string& handlerName,
                               std::function<void()> handler);
engine::Image* AddImage(engine::GameObject* node, const std::string& sprite,
                        bool raycastTarget = false);
engine::Text* AddText(engine::GameObject* node, const std::string& text, float fontSize,
                      const std::string& font = "hud");
// A pressable sprite whose click runs `handler`, registered under `handlerName`.
engine::Button* AddButton(engine::GameObject* node, const std::string& sprite,
                          const std::string& handlerName, std::function<void()> handler);
// The root of a dialog: the whole canvas, pivot at its centre, scaled to nothing until the
// dialog's own start grows it.
// Once the screen's root shrinks (it is closing), its buttons stop taking taps.
void MakeInertWhileShrinking(engine::GameObject* root);
engine::GameObject* DialogRoot(const std::string& name, engine::GameObject* parent);

}  // namespace ui

}  // namespace content
