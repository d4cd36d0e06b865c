// A scroll view: a content rect moved by dragging inside a viewport that clips it. The content
// is kept covering the viewport (no elastic overshoot, no inertia: the content stops where the
// finger lets go).
//
// normalizedPosition: x 0 = content's left edge at the viewport's, 1 = its right edge;
// y 0 = bottom edge at the viewport's bottom, 1 = top at the top (a list scrolled to its start).
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's own rect
    bool horizontal = false;
    bool vertical = true;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) {
        SetNormalizedPosition({normalizedPosition().x, y});
    }
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) {
        SetNormalizedPosition({x, normalizedPosition().y});
    }

    // Moves the content by `canvasDelta` along the enabled axes, kept covering the viewport.
    void ScrollBy(Vector2 canvasDelta);
    bool isDragging() const { return dragging_; }

    RectTransform* viewRect() const;
    void Start() override;

private:
    friend class UISystem;
    // Moves the content so its bottom-left corner lands on `contentMin` (canvas units).
    void MoveContentTo(Vector2 contentMin);
    bool dragging_ = false;
};

}  // namespace engine
