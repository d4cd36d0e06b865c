/*
 * Turns pointer state into button clicks and scroll drags on overlay canvases. A press raycasts
 * once and may claim both a button and a scroll view at or above the graphic it hits. Movement
 * past dragThreshold then hands the gesture to the scroll view and cancels a button inside it;
 * otherwise the release clicks the button if the pointer is still over it. Raycasts try the
 * canvases from the top down and stop at the first one with a hit.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Depth first, keeping the last hit: later in the hierarchy draws on top.
void RaycastTree(const Transform& t, Vector2 p, Rect clip, bool clipped, Graphic*& hit) {
    GameObject& obj = t.gameObject();
    // Returning here skips the whole subtree, so nothing below an inactive object can be hit.
    if (!obj.activeInHierarchy() || obj.IsDestroyPending()) return;
    auto* rt = obj.GetComponent<RectTransform>();
    bool inside = !clipped || clip.Contains(p);
    if (inside && rt)
        for (const auto& c : obj.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                if (g->raycastTarget && g->isActiveAndEnabled() && rt->Contains(p) &&
                    CanvasGroup::EffectiveBlocksRaycasts(obj))
                    hit = g;
    // Narrowed after this node's own test, so the clip applies to its descendants only. `clip` and
    // `clipped` are copies, which leaves siblings unaffected.
    if (rt && rt->clipChildren) {
        clip = clipped ? clip.Intersect(rt->WorldRect()) : rt->WorldRect();
        clipped = true;
    }
    // Visited even when the point misses this node, as a child may reach outside its parent's
    // rect.
    for (Transform* child : t.children()) RaycastTree(*child, p, clip, clipped, hit);
}

// The search starts at the object itself, so the nearest match wins: a press on a label inside a
// button finds that button.
template <class T>
T* InParents(GameObject& obj) {
    for (Transform* t = &obj.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

Button* ButtonAt(UISystem& ui, Vector2 screenPos) {
    Graphic* g = ui.Raycast(screenPos);
    return g ? InParents<Button>(g->gameObject()) : nullptr;
}

}  // namespace

void UISystem::RegisterCanvas(Canvas* canvas) {
    // A repeated registration is ignored and keeps the canvas's old place, which decides ties in
    // sortingOrder.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

std::vector<Canvas*> UISystem::ScreenCanvasesTopFirst() const {
    std::vector<Canvas*> out;
    ScreenCanvasesTopFirst(out);
    return out;
}

void UISystem::ScreenCanvasesTopFirst(std::vector<Canvas*>& out) const {
    // Clearing keeps the vector's capacity, so a caller reusing it stops allocating once it has
    // grown enough.
    out.clear();
    // Registration order reversed, so among equal orders the canvas enabled last is on top.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Canvas* c = *it;
        if (c->isActiveAndEnabled() && c->renderMode == RenderMode::ScreenSpaceOverlay &&
            c->isRootCanvas())
            out.push_back(c);
    }
    // A stable insertion sort: a handful of canvases, and no buffer to allocate every frame.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->sortingOrder < out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}

Graphic* UISystem::Raycast(Vector2 screenPos) const {
    for (Canvas* canvas : ScreenCanvasesTopFirst()) {
        Graphic* hit = nullptr;
        RaycastTree(canvas->transform(), canvas->ScreenToCanvas(screenPos), {}, false, hit);
        if (hit) return hit;
    }
    return nullptr;
}

bool UISystem::IsPointerOverUI() const {
    return Raycast(Engine::Get().input().position()) != nullptr;
}

std::vector<Button*> UISystem::FindButtons(std::string_view handlerName) const {
    std::vector<Button*> out;
    for (const auto& obj : Engine::Get().objects()) {
        if (!obj->IsAlive() || obj->IsDestroyPending()) continue;
        for (const auto& c : obj->components())
            if (auto* b = dynamic_cast<Button*>(c.get()))
                if (!b->IsDestroyPending() && b->onClick.HasHandler(handlerName)) out.push_back(b);
    }
    return out;
}

void UISystem::ProcessPointer() {
    const Input& in = Engine::Get().input();
    if (in.down())
        OnPointerDown(in.position());
    else if (in.held())
        OnPointerHeld(in.position());
    // Tested apart from down and held, so a press and release seen in the same call both run,
    // press first.
    if (in.up()) OnPointerUp(in.position());
}

void UISystem::CancelPress() {
    if (Button* b = pressed_.get()) b->Release();
    pressed_.reset();
}

void UISystem::OnPointerDown(Vector2 screenPos) {
    CancelPress();
    scroll_.reset();
    Graphic* g = Raycast(screenPos);
    if (!g) return;
    if (Button* b = InParents<Button>(g->gameObject()); b && b->IsPressable()) {
        b->Press();
        pressed_ = b;
    }
    if (ScrollRect* s = InParents<ScrollRect>(g->gameObject()); s && s->isActiveAndEnabled()) {
        scroll_ = s;
        Canvas* canvas = g->rectTransform() ? g->rectTransform()->canvas() : nullptr;
        // Kept for the whole gesture, so the threshold and the deltas are in canvas units: 30
        // screen units at a scale of 2 count as 15.
        pressScale_ = canvas ? canvas->scaleFactor() : 1.f;
        pressCanvasPos_ = lastCanvasPos_ = screenPos / pressScale_;
    }
}

void UISystem::OnPointerHeld(Vector2 screenPos) {
    ScrollRect* s = scroll_.get();
    if (!s) return;
    if (!s->isActiveAndEnabled()) {
        s->dragging_ = false;
        scroll_.reset();
        return;
    }
    Vector2 p = screenPos / pressScale_;
    if (!s->dragging_) {
        if (glm::length(p - pressCanvasPos_) <= dragThreshold) return;
        s->dragging_ = true;
        // Only a press inside this scroll view turns into a drag.
        if (Button* b = pressed_.get(); b && InParents<ScrollRect>(b->gameObject()) == s)
            CancelPress();
        // The first scroll covers the whole way from the press, threshold included, so the content
        // catches up with the pointer.
        lastCanvasPos_ = pressCanvasPos_;
    }
    s->ScrollBy(p - lastCanvasPos_);
    lastCanvasPos_ = p;
}

void UISystem::OnPointerUp(Vector2 screenPos) {
    if (ScrollRect* s = scroll_.get()) s->dragging_ = false;
    scroll_.reset();
    // Read before CancelPress resets `pressed_`. It is already null if a drag took over the press,
    // and then no click follows.
    Button* b = pressed_.get();
    if (!b) return;
    // Back to full size first, so the release is tested against the real rect.
    CancelPress();
    if (ButtonAt(*this, screenPos) == b && b->IsPressable()) b->onClick.Invoke();
}

}  // namespace engine
