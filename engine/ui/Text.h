// A line or block of text drawn inside its rect. The renderer lays it out; this only holds what
// to draw.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool outline = false;
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    std::string font;  // empty: the renderer's default face
};

}  // namespace engine
