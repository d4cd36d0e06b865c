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
    Vector2 size = canvas->size();
    auto* rt = obj.GetComponent<RectTransform>();
    Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    // An overlay canvas spans the screen from its bottom-left corner; a world canvas is
    // centred on its own pivot, the renderer maps it into the world with its Transform.
    Vector2 origin =
        canvas->renderMode == RenderMode::ScreenSpaceOverlay ? size * pivot : Vector2(0, 0);
    out = {origin, {1, 1}, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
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
    const Rect& pr = parent.local;
    Vector2 pmin = pr.min(), psize = pr.size();
    Vector2 amin = pmin + rt->anchorMin * psize;
    Vector2 amax = pmin + rt->anchorMax * psize;
    Vector2 size = (amax - amin) + rt->sizeDelta;
    Vector2 pivotInParent = amin + (amax - amin) * rt->pivot + rt->anchoredPosition;
    UiPlacement out;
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
