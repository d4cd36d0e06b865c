// The bands at the top and bottom of the screen that the banners take, and the fit of a dialog's
// content into the space between them. Every screen canvas of the game expands to keep the
// whole 1080x1920 reference on screen, so a layout that stays out of the bands there fits every
// screen shape; a dialog taller than the space left is scaled down to it.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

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
// space between the bands and scales it down (never up) until its rect fits there. Fits when
// enabled, then again only once the screen, the node's size or its parent has changed or
// something else has moved or scaled it: the fit does not change from frame to frame.
class FitBetweenBands : public engine::Component {
public:
    void OnEnable() override { Fit(); }
    void LateUpdate() override;
    void Fit();

private:
    bool FitStillHolds() const;

    // What the last fit read and wrote.
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::RectTransform> rect_;
    engine::Transform* parent_ = nullptr;
    int screenWidth_ = -1, screenHeight_ = -1;
    engine::Vector2 size_{0, 0}, position_{0, 0};
    engine::Vector3 scale_{0, 0, 0};
};

}  // namespace ui

}  // namespace content
