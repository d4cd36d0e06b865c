// An axis-aligned rectangle in canvas units (origin bottom left, y up), the shape every UI node
// is laid out, drawn and hit-tested as.
#pragma once

#include <algorithm>

#include "engine/math/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0;  // bottom-left corner
    float width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open on the far edges, so two touching rects never both hold a point and an empty
    // rect holds none.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }

    static Rect MinMax(Vector2 a, Vector2 b) {
        Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Rect Intersect(const Rect& o) const {
        Vector2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
        return {lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
