/*
 * Turns screen pixels into canvas units and back through one factor, scaleFactor(), which size(),
 * safeRect() and both point conversions share. Results are worked out anew on each call, so a
 * resized window needs no refresh here. A world-space canvas ignores the screen and keeps factor
 * 1. The lifecycle hooks and the destructor keep the UI system's registration in step with the
 * canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The screen's insets, none where they would leave less than a quarter of a w x h screen.
SafeInsets SafeArea(float w, float h) {
    SafeInsets in = Screen::safeInsets();
    // One oversized pair drops all four insets, so the width and height left for Expand stay at
    // least a quarter of the screen and its factor above zero.
    if (in.left + in.right > w * 0.75f || in.top + in.bottom > h * 0.75f) return {};
    return in;
}

}  // namespace

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A zero-sized window (minimised) or a broken reference keeps the layout at 1:1.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        // The whole reference fits the safe area.
        SafeInsets in = SafeArea(w, h);
        return std::min((w - in.left - in.right) / referenceResolution.x,
                        (h - in.top - in.bottom) / referenceResolution.y);
    }
    // Blending logarithms gives a geometric mean: at twice the reference width and half its
    // height, a match of 0.5 gives 1, where a plain average would give 1.25.
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = Mathf::Log2(w / referenceResolution.x);
    float logH = Mathf::Log2(h / referenceResolution.y);
    return Mathf::Exp2(logW + (logH - logW) * match);
}

Vector2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : referenceResolution;
    }
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Rect Canvas::safeRect() const {
    Vector2 whole = size();
    if (renderMode == RenderMode::WorldSpace) return {0, 0, whole.x, whole.y};
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    SafeInsets in = SafeArea(w, h);
    float s = scaleFactor();
    // A screen 1000 pixels wide with side insets of 50 and 30 at factor 2 gives x 25 and width
    // 460.
    return {in.left / s, in.bottom / s, whole.x - (in.left + in.right) / s,
            whole.y - (in.top + in.bottom) / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPixels) const {
    return screenPixels / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
    return canvasPoint * scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    Engine::Get().ui().RegisterCanvas(this);
}
void Canvas::OnDisable() {
    Engine::Get().ui().UnregisterCanvas(this);
}
// Disabling, destroying and the destructor may each unregister the same canvas, so
// UnregisterCanvas must accept one already removed.
void Canvas::OnDestroy() {
    Engine::Get().ui().UnregisterCanvas(this);
}

Canvas::~Canvas() {
    // The engine's teardown frees objects without their hooks.
    if (Engine::HasInstance()) Engine::Get().ui().UnregisterCanvas(this);
}

}  // namespace engine
