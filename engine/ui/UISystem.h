// Routes the primary pointer to the UI, once a frame after Start and before Update.
//
// On a press the topmost raycast-target graphic under the pointer is found over every active
// screen-space canvas (higher sortingOrder first; inside a canvas, later in depth-first order is
// on top); graphics under a canvas group that does not block raycasts are skipped, and a
// clipping viewport hides what lies outside it. The nearest Button on that graphic or its
// parents is pressed if it is pressable; on release over the same, still pressable, button its
// onClick runs. A press inside a ScrollRect that moves beyond dragThreshold drags the content
// and cancels the button press.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class ScrollRect;

class UISystem {
public:
    // Canvas units the pointer may move before a press turns into a drag of a scroll view.
    float dragThreshold = 20;

    void ProcessPointer();

    // The topmost raycast-target graphic at a screen position, or null.
    Graphic* Raycast(Vector2 screenPos) const;
    // The pointer is over a raycast-target graphic of a screen-space canvas.
    bool IsPointerOverUI() const;
    // Every button, active or not, with a handler of that name (the caller checks IsPressable).
    std::vector<Button*> FindButtons(std::string_view handlerName) const;

    Button* pressedButton() const { return pressed_.get(); }

    // Canvases register while enabled.
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // The enabled root overlay canvases, topmost first (what the renderer draws last).
    std::vector<Canvas*> ScreenCanvasesTopFirst() const;
    // The same into `out`, whose storage is reused (the renderer asks every frame).
    void ScreenCanvasesTopFirst(std::vector<Canvas*>& out) const;

private:
    void OnPointerDown(Vector2 screenPos);
    void OnPointerHeld(Vector2 screenPos);
    void OnPointerUp(Vector2 screenPos);
    void CancelPress();

    std::vector<Canvas*> canvases_;
    Ref<Button> pressed_;
    Ref<ScrollRect> scroll_;
    Vector2 pressCanvasPos_{0, 0};
    Vector2 lastCanvasPos_{0, 0};
    float pressScale_ = 1;  // canvas scale factor at the press, for drag distances
};

}  // namespace engine
