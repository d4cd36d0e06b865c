// The base of everything drawn in a UI tree: a tint and whether it catches the pointer.
// Its shape is the RectTransform on the same object.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color;
    // A raycast target blocks the pointer from whatever lies below it, drawn or not.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour with the alpha of the canvas groups above multiplied in, for the renderer.
    Color EffectiveColor() const;
};

}  // namespace engine
