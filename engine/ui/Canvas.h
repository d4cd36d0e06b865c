// The root of a UI tree. A screen-space overlay canvas covers the screen and scales a reference
// layout of 1080x1920 units to the screen, blending between matching the width and the height;
// a world-space canvas (health bars, coin labels) is placed in the world by its Transform and
// receives no pointer events.
//
// Canvas coordinates: units of the reference layout, origin at the bottom left, y up; the
// screen is Screen::width() x Screen::height() pixels with the same origin.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// How an overlay canvas scales its reference to the screen: blend matching the width and the
// height, or grow the canvas so the whole reference rectangle stays on screen at any shape.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height; in between blends the two on a log scale, so a screen
    // twice as wide and half as tall keeps the scale of the reference.
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // Higher orders are drawn over, and receive the pointer before, lower ones.
    int sortingOrder = 0;

    // Screen pixels per canvas unit (1 for a world canvas).
    float scaleFactor() const;
    // The canvas's extent in canvas units: the screen over the scale factor for an overlay, the
    // RectTransform's size delta (or the reference resolution) for a world canvas.
    Vector2 size() const;
    // The part of an overlay canvas clear of the screen's safe-area insets, in canvas units
    // from its bottom-left corner; the whole canvas for a world canvas or a plain screen. An
    // overlay's children lay out in it, except those that cover the screen.
    Rect safeRect() const;
    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    // False for a canvas nested in another one: it is laid out, drawn and hit as part of its
    // parent's tree.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Canvas() override;
};

}  // namespace engine
