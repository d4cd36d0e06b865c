#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A node placed in canvas units: its pivot, the canvas units per local unit, and its rect in
// local units relative to the pivot.
struct Placement {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Rect local;
};

Vector2 Scale2(const Transform& t) {
    return {t.localScale.x, t.localScale.y};
}

Placement Place(const Transform& t);

// The rect a child lays itself out in: the nearest ancestor's placement. Objects without a
// RectTransform in between pass their scale on.
Placement ParentPlacement(const Transform& t) {
    const Transform* p = t.parent();
    if (!p) return {};
    return Place(*p);
}

Placement Place(const Transform& t) {
    GameObject& obj = t.gameObject();
    auto* canvas = obj.GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
        Vector2 size = canvas->size();
        auto* rt = obj.GetComponent<RectTransform>();
        Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
        // An overlay canvas spans the screen from its bottom-left corner; a world canvas is
        // centred on its own pivot, the renderer maps it into the world with its Transform.
        Vector2 origin =
            canvas->renderMode == RenderMode::ScreenSpaceOverlay ? size * pivot : Vector2(0, 0);
        return {origin, {1, 1}, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
    }
    Placement parent = ParentPlacement(t);
    auto* rt = obj.GetComponent<RectTransform>();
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
    Placement out;
    out.origin = parent.origin + parent.scale * pivotInParent;
    out.scale = parent.scale * Scale2(t);
    out.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return out;
}

}  // namespace

Rect RectTransform::rect() const {
    return Place(transform()).local;
}

Rect RectTransform::WorldRect() const {
    Placement p = Place(transform());
    return Rect::MinMax(p.origin + p.scale * p.local.min(), p.origin + p.scale * p.local.max());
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
