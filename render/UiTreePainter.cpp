// Painting a canvas tree in one walk down it.
#include "render/UiTreePainter.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "render/Font.h"

namespace render {

using engine::Color;
using engine::Rect;

// Looks the type up by the address of its type_info in a short linear list; a miss runs the casts
// below and stores the result, including Kind::Other, so plain components are not cast again
// either.
UiTreePainter::Kind UiTreePainter::KindOf(const engine::Component& c) {
    // Keyed by the type's record: a type seen under two records only takes two entries.
    const std::type_info* type = &typeid(c);
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    // Order matters: Image and Text are Graphics too, so testing Graphic first would report both
    // as OtherGraphic and Node would skip them.
    Kind kind = dynamic_cast<const engine::Image*>(&c)         ? Kind::Image
                : dynamic_cast<const engine::Text*>(&c)        ? Kind::Text
                : dynamic_cast<const engine::Graphic*>(&c)     ? Kind::OtherGraphic
                : dynamic_cast<const engine::CanvasGroup*>(&c) ? Kind::Group
                                                               : Kind::Other;
    kinds_.emplace_back(type, kind);
    return kind;
}

// An object without an enabled group leaves both stacks untouched, so levels exist only where
// there is something to multiply. If three alphas are stacked and the object has groups of 0.5 and
// 0.8, groupLevels_ gains 3 and groupAlphas_ grows to five.
void UiTreePainter::PushGroups(const engine::GameObject& obj) {
    bool pushed = false;
    for (const auto& c : obj.components()) {
        if (KindOf(*c) != Kind::Group) continue;
        const auto& group = static_cast<const engine::CanvasGroup&>(*c);
        if (!group.enabled() || group.IsDestroyPending()) continue;
        if (!pushed) groupLevels_.push_back(groupAlphas_.size());
        pushed = true;
        groupAlphas_.push_back(group.alpha);
    }
}

float UiTreePainter::GroupAlpha() const {
    float a = 1;
    size_t end = groupAlphas_.size();
    // Goes through the levels backwards but through the groups inside a level forwards. With level
    // starts {0, 2} and alphas {a, b, c}, the product is taken as c, then a, then b; float
    // rounding depends on that order. With nothing stacked the result stays 1.
    for (size_t level = groupLevels_.size(); level-- > 0;) {
        for (size_t i = groupLevels_[level]; i < end; ++i) a *= groupAlphas_[i];
        end = groupLevels_[level];
    }
    return a;
}

void UiTreePainter::Paint(UiBatch& batch, engine::Canvas& canvas, bool screen, float pixelScale) {
    groupAlphas_.clear();
    groupLevels_.clear();
    // Groups above the canvas fade it too: stacked from the top down.
    above_.clear();
    // Starts at the parent, because Node pushes the canvas's own groups itself; including the
    // canvas here would apply its fade twice.
    for (const engine::Transform* t = canvas.transform().parent(); t; t = t->parent())
        above_.push_back(t);
    for (auto it = above_.rbegin(); it != above_.rend(); ++it) PushGroups((*it)->gameObject());
    engine::Transform& root = canvas.transform();
    // Node checks the active state of children only, so the root has to be tested before the walk
    // begins.
    if (!root.gameObject().activeInHierarchy()) return;
    Node(batch, root, engine::UiPlacement::Of(root), screen, pixelScale);
}

void UiTreePainter::Node(UiBatch& batch, engine::Transform& node, const engine::UiPlacement& place,
                         bool screen, float pixelScale) {
    engine::GameObject& obj = node.gameObject();
    // The batch's clip and spin and the two alpha stacks are shared by the whole walk. Their state
    // on entry is kept so that whatever this node adds reaches its subtree and not its siblings.
    Rect savedClip = batch.clip;
    UiSpin savedSpin = batch.spin;
    size_t savedAlphas = groupAlphas_.size(), savedLevels = groupLevels_.size();
    // Pushed before the node's graphics are drawn, so its own groups fade them too, and outside
    // the RectTransform test, so a node without one still fades its children.
    PushGroups(obj);
    if (auto* rt = obj.GetComponent<engine::RectTransform>()) {
        Rect r = place.WorldRect();
        // A node turned about z turns itself and its children about its pivot; a root canvas's
        // own turn is its frame's business. An unturned node has no angle worth working out.
        const engine::Quaternion& q = node.localRotation;
        if (!(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)) {
            auto* canvas = obj.GetComponent<engine::Canvas>();
            float turn = node.localEulerAngles().z;
            // Turned starts from the spin already in the batch, so a turned node inside a turned
            // parent carries both turns.
            if (!(canvas && canvas->isRootCanvas()) && std::abs(turn) > 0.01f)
                batch.spin = batch.spin.Turned(turn, place.origin);
        }
        bool alphaKnown = false;
        float alpha = 1;
        for (const auto& c : obj.components()) {
            Kind kind = KindOf(*c);
            if (kind != Kind::Image && kind != Kind::Text) continue;
            const auto& g = static_cast<const engine::Graphic&>(*c);
            if (!g.enabled() || g.IsDestroyPending()) continue;
            // Worked out at the first graphic that is really drawn, and reused for the others: the
            // stacks do not change during this loop, and nodes with nothing to draw skip the
            // product.
            if (!alphaKnown) alpha = GroupAlpha();
            alphaKnown = true;
            Color color = g.color;
            color.a *= alpha;
            if (kind == Kind::Image) {
                batch.ImageQuad(r, static_cast<const engine::Image&>(g), color);
            } else {
                const auto& text = static_cast<const engine::Text&>(g);
                // The node's scale (a pressed button) scales its text too.
                const Rect& local = place.local;
                // The placed size over the unscaled size gives the scale. A local height of 40
                // placed as 36 gives 0.9, so a font size of 20 is drawn at 18. Width stands in
                // when the height is not positive, and 1 when neither is, which avoids dividing by
                // zero.
                float k = local.height > 0  ? r.height / local.height
                          : local.width > 0 ? r.width / local.width
                                            : 1.f;
                batch.TextQuads(r, text.text, FaceFor(text), text.fontSize * k, text.alignment,
                                color, text.outline, text.outlineColor);
            }
        }
        // Set after the node's own graphics, so they are cut only by the clips of its ancestors,
        // while the children below get the new one. Intersecting means a nested viewport can
        // narrow the area but not widen it.
        if (screen && rt->clipChildren)
            batch.clip = batch.clip.Intersect(
                {r.x * pixelScale, r.y * pixelScale, r.width * pixelScale, r.height * pixelScale});
    }
    for (engine::Transform* child : node.children())
        if (child->gameObject().activeInHierarchy())
            Node(batch, *child, place.Child(*child), screen, pixelScale);
    // Undoes this node's changes once its subtree is done. Pushes only append, so cutting the
    // stacks back to their old sizes removes exactly what this node added.
    batch.clip = savedClip;
    batch.spin = savedSpin;
    groupAlphas_.resize(savedAlphas);
    groupLevels_.resize(savedLevels);
}

}  // namespace render
