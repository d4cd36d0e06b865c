// The layout of a UI node: where its rectangle sits inside its parent's, by anchors, pivot,
// anchored position and size delta. Lives next to the object's Transform and takes its scale
// from Transform::localScale; the Transform's position and rotation are not used under a canvas.
//
//   anchors: fractions of the parent rect (0..1); equal min and max pin a point, different
//            ones stretch between two points
//   pivot:   the point of this rect (0..1) that sits at the anchor point + anchoredPosition,
//            and the centre of its scale
//   size:    (anchorMax - anchorMin) * parent size + sizeDelta
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Transform;

// A node placed in canvas units: its pivot, the canvas units per local unit, and its rect in
// local units relative to the pivot. A walk down a UI tree places each child from its parent's
// placement instead of walking up to the canvas for every node.
struct UiPlacement {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Rect local;

    // Where `t` lies, found by walking up to its canvas.
    static UiPlacement Of(const Transform& t);
    // Where a child `t` of the node placed here lies (a root canvas places itself).
    UiPlacement Child(const Transform& t) const;
    // The rect in canvas units, as RectTransform::WorldRect gives it.
    Rect WorldRect() const;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    // Set on a scroll view's viewport: children are hit-tested (and drawn) only inside it.
    bool clipChildren = false;
    // A backdrop (a dimmer, a screen's background): it covers its overlay canvas edge to edge,
    // under the notch too, whatever its parent; the rest keeps to the safe area.
    bool coverScreen = false;

    // Pins this node to one point of the parent (anchor min = max = pivot = `point`).
    void SetAnchorsAndPivot(Vector2 point) { anchorMin = anchorMax = pivot = point; }
    // Stretches over the whole parent rect with no margin.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    // This node's rectangle in its own unscaled units, relative to its pivot.
    Rect rect() const;
    // The rectangle in canvas units, scaled by this node's and its parents' scale.
    Rect WorldRect() const;
    // Canvas units per unit of anchoredPosition: the product of the parents' scales below the
    // canvas (what a drag in canvas units is divided by to move this node).
    Vector2 ParentCanvasScale() const;
    // Where the pivot sits, in canvas units.
    Vector2 WorldPivot() const;
    bool Contains(Vector2 canvasPoint) const { return WorldRect().Contains(canvasPoint); }

    // The root canvas this node is laid out in, or null when none is above it.
    Canvas* canvas() const;
};

}  // namespace engine
