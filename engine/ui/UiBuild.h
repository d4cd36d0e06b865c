// The builders of UI nodes every screen, dialog and overlay is made of: the game's screens
// (content/ui/) and the local services' overlays (platform/ads/) alike. Positions are canvas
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

namespace engine::ui {

// Where a node sits in its parent when the anchors are not one point: a strip along an edge,
// a label filling its button.
struct Anchoring {
    Vector2 min, max, pivot;
};

// A node pinned at `anchor` of its parent (the pivot there too), `at` from it, of `size`.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                 Vector2 size);
// A node with anchors spanning `anchoring.min` to `.max`; `size` adds to that span.
GameObject* Node(const std::string& name, GameObject* parent, Anchoring anchoring, Vector2 at,
                 Vector2 size);
// A node covering its parent.
GameObject* StretchedNode(const std::string& name, GameObject* parent);
// A dimmer or background: covers the whole screen, under a notch too, where the rest of its
// canvas keeps to the safe area.
GameObject* BackdropNode(const std::string& name, GameObject* parent);
// A screen canvas of its own in the persistent scene, drawn over lower sorting orders and
// expanding to keep the whole reference on any screen.
GameObject* ScreenCanvas(const std::string& name, int sortingOrder);
// A node showing `sprite` (its Image); it takes touches only with `raycastTarget`.
Image* ImageNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                 Vector2 size, const std::string& sprite, bool raycastTarget = false);
// A node of bold outlined text in `font` ("hud" or "title").
Text* TextNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
               Vector2 size, float fontSize, const std::string& text,
               const std::string& font = "hud");
// A node with a Button on `sprite` whose click runs `handler`, registered under `handlerName`.
GameObject* ButtonNode(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at,
                       Vector2 size, const std::string& sprite, const std::string& handlerName,
                       std::function<void()> handler);
Image* AddImage(GameObject* node, const std::string& sprite, bool raycastTarget = false);
// Bold text that takes no touches; outlined unless `outline` is false (an empty font is the
// renderer's default face).
Text* AddText(GameObject* node, const std::string& text, float fontSize,
              const std::string& font = "hud", bool outline = true);
// A pressable sprite whose click runs `handler`, registered under `handlerName`.
Button* AddButton(GameObject* node, const std::string& sprite, const std::string& handlerName,
                  std::function<void()> handler);

}  // namespace engine::ui
