// Walks a root canvas's tree into a UiBatch: every enabled Image and Text on an active node,
// parents before children, clipped by clipping viewports and turned with turned nodes.
//
// One walk down the tree does what asking each node would do walking up: a child is placed
// from its parent's placement, the alphas of the canvas groups above are kept on a stack, and
// what each component is (image, text, group) is found once per type, not cast every frame.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "render/UiBatch.h"

namespace engine {
class Canvas;
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace render {

class UiTreePainter {
public:
    // Paints `canvas` (a root canvas) and its tree into `batch`; `screen` canvases cut their
    // clipping viewports at `pixelScale` screen pixels per canvas unit.
    void Paint(UiBatch& batch, engine::Canvas& canvas, bool screen, float pixelScale);

private:
    enum class Kind { Other, Image, Text, OtherGraphic, Group };
    Kind KindOf(const engine::Component& c);
    void Node(UiBatch& batch, engine::Transform& node, const engine::UiPlacement& place,
              bool screen, float pixelScale);
    // Pushes the alphas of `obj`'s enabled groups as one level of the stack.
    void PushGroups(const engine::GameObject& obj);
    // The product of the stacked alphas, deepest level first (as walking up multiplies them).
    float GroupAlpha() const;

    // Each component type's kind, found by the casts once: a UI has a handful of types.
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;
    std::vector<float> groupAlphas_;
    std::vector<size_t> groupLevels_;  // where each level with groups starts in groupAlphas_
    std::vector<const engine::Transform*> above_;
};

}  // namespace render
