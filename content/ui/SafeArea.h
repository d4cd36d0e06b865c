// The bands at the top and bottom of the screen that the banners take, and the fit of a dialog's
// content into the space between them. Every screen canvas of the game expands to keep the
// whole 1080x1920 reference on screen, so a layout that stays out of the bands there fits every
// screen shape; a dialog taller than the space left is scaled down to it.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Canvas;
}

namespace content {

namespace ui {

// Canvas units: the mediation banner's strip at the top, room for the collapsible banner at the
// bottom even while it is expanded.
inline constexpr float kTopBand = 150;
inline constexpr float kBottomBand = 300;
// Space kept between a fitted dialog and the bands or the screen's sides.
inline constexpr float kFitMargin = 16;

// The game's overlay canvases: scaled so the reference stays whole on any screen.
void UseExpandingCanvas(engine::Canvas* canvas);

// On a node pinned to the centre of a node that covers the canvas: moves it to the middle of the
// space between the bands and scales it down (never up) until its rect fits there.
class FitBetweenBands : public engine::Component {
public:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace ui

}  // namespace content
