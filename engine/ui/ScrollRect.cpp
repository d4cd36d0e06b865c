/*
 * Scrolls by changing the content's anchoredPosition, measuring content and viewport afresh in
 * canvas units on each call. ScrollBy and SetNormalizedPosition both pick a target for the
 * content's min corner within the limits from AxisRange. MoveContentTo then converts the remaining
 * distance into the content's own units.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The range the content's min corner may take on one axis so it covers the viewport; a content
// smaller than the viewport is pinned to `pinLow` (left) or the high edge (top).
void AxisRange(float viewMin, float viewSize, float contentSize, bool pinLow, float& lo,
               float& hi) {
    if (contentSize > viewSize) {
        // With a viewport from 0 to 100 and content 300 long, the min corner runs from -200 (far
        // edges meet) to 0 (near edges meet).
        lo = viewMin + viewSize - contentSize;
        hi = viewMin;
    } else {
        lo = hi = pinLow ? viewMin : viewMin + viewSize - contentSize;
    }
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::Start() {
    if (RectTransform* v = viewport.get()) v->clipChildren = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {0, 1};
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    float hiddenX = cr.width - vr.width, hiddenY = cr.height - vr.height;
    // With nothing hidden there is no distance to divide by, so the result is left or top, where
    // AxisRange pins small content.
    float x = hiddenX > 0 ? (vr.xMin() - cr.xMin()) / hiddenX : 0.f;
    float y = hiddenY > 0 ? (vr.yMin() - cr.yMin()) / hiddenY : 1.f;
    return {std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    n = glm::clamp(n, Vector2(0, 0), Vector2(1, 1));
    float loX, hiX, loY, hiY;
    AxisRange(vr.xMin(), vr.width, cr.width, true, loX, hiX);
    AxisRange(vr.yMin(), vr.height, cr.height, false, loY, hiY);
    // n = 0 puts the content's min edge on the viewport's (hi end of the range).
    MoveContentTo({hiX + (loX - hiX) * n.x, hiY + (loY - hiY) * n.y});
}

void ScrollRect::ScrollBy(Vector2 d) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    // A disabled axis keeps its present corner, which makes its delta zero in MoveContentTo.
    Vector2 target = cr.min();
    float lo, hi;
    if (horizontal) {
        AxisRange(vr.xMin(), vr.width, cr.width, true, lo, hi);
        target.x = std::clamp(cr.xMin() + d.x, lo, hi);
    }
    if (vertical) {
        AxisRange(vr.yMin(), vr.height, cr.height, false, lo, hi);
        target.y = std::clamp(cr.yMin() + d.y, lo, hi);
    }
    MoveContentTo(target);
}

void ScrollRect::MoveContentTo(Vector2 contentMin) {
    RectTransform* c = content.get();
    Vector2 delta = contentMin - c->WorldRect().min();
    Vector2 s = c->ParentCanvasScale();
    // At a parent scale of 2, a move of 10 canvas units adds 5 here. A zero scale can't be divided
    // by, so that axis stays put.
    if (s.x != 0) c->anchoredPosition.x += delta.x / s.x;
    if (s.y != 0) c->anchoredPosition.y += delta.y / s.y;
}

}  // namespace engine
