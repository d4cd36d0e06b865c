#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 Scale2(const Transform& t) {
    return {t.localScale.x, t.localScale.y};
}

// A root canvas's own placement, whatever lies above it.
bool PlaceRoot(const Transform& t, UiPlacement& out) {
    GameObject& obj = t.gameObject();
    auto* canvas = obj.GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return false;
    auto* rt = obj.GetComponent<RectTransform>();
    Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
        // An overlay canvas spans the screen's safe area from its bottom-left corner.
        Rect safe = canvas->safeRect();
        Vector2 size = safe.size();
        out = {safe.min() + size * pivot,
               {1, 1},
               {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
        return true;
    }
    // A world canvas is centred on its own pivot, the renderer maps it into the world with its
    // Transform.
    Vector2 size = canvas->size();
    out = {{0, 0}, {1, 1}, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
    return true;
}

// A backdrop's placement: the whole overlay canvas it is in.
bool PlaceBackdrop(const RectTransform& rt, UiPlacement& out) {
    if (!rt.coverScreen) return false;
    Canvas* canvas = rt.canvas();
    if (!canvas || canvas->renderMode != RenderMode::ScreenSpaceOverlay) return false;
    Vector2 size = canvas->size();
    out = {size * rt.pivot, {1, 1}, {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y}};
    return true;
}

// Inside the rect its parent lays it out in.
UiPlacement PlaceChild(const Transform& t, const UiPlacement& parent) {
    auto* rt = t.gameObject().GetComponent<RectTransform>();
    if (!rt) {
        // A plain object inside a UI tree: same rect as its parent, its own scale on top.
        Vector2 s = Scale2(t);
        Rect r = parent.local;
        return {parent.origin, parent.scale * s, r};
    }
    UiPlacement out;
    if (PlaceBackdrop(*rt, out)) return out;
    const Rect& pr = parent.local;
    Vector2 pmin = pr.min(), psize = pr.size();
    Vector2 amin = pmin + rt->anchorMin * psize;
    Vector2 amax = pmin + rt->anchorMax * psize;
    Vector2 size = (amax - amin) + rt->sizeDelta;
    Vector2 pivotInParent = amin + (amax - amin) * rt->pivot + rt->anchoredPosition;
    out.origin = parent.origin + parent.scale * pivotInParent;
    out.scale = parent.scale * Scale2(t);
    out.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return out;
}

UiPlacement Place(const Transform& t) {
    UiPlacement out;
    if (PlaceRoot(t, out)) return out;
    // The rect a child lays itself out in: the nearest ancestor's placement. Objects without a
    // RectTransform in between pass their scale on.
    const Transform* p = t.parent();
    return PlaceChild(t, p ? Place(*p) : UiPlacement{});
}

}  // namespace

UiPlacement UiPlacement::Of(const Transform& t) {
    return Place(t);
}

UiPlacement UiPlacement::Child(const Transform& t) const {
    UiPlacement out;
    if (PlaceRoot(t, out)) return out;
    return PlaceChild(t, *this);
}

Rect UiPlacement::WorldRect() const {
    return Rect::MinMax(origin + scale * local.min(), origin + scale * local.max());
}

Rect RectTransform::rect() const {
    return Place(transform()).local;
}

Rect RectTransform::WorldRect() const {
    return Place(transform()).WorldRect();
}

Vector2 RectTransform::ParentCanvasScale() const {
    const Transform* parent = transform().parent();
    if (!parent) return {1, 1};
    return Place(*parent).scale;
}

Vector2 RectTransform::WorldPivot() const {
    return Place(transform()).origin;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
