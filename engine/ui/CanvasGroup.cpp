/*
 * Works out how the canvas groups on an object and its ancestors combine. All three queries share
 * one upward walk that skips disabled groups and those pending destruction, and nothing is cached,
 * so changes apply to the next query. An object with no such group gets alpha 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Calls fn(group) for every enabled group from `obj` up to the root; stops when fn says so.
template <class Fn>
void ForEachGroupUp(const GameObject& obj, Fn&& fn) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()))
                if (g->enabled() && !g->IsDestroyPending() && !fn(*g)) return;
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1;
    ForEachGroupUp(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        // Continues to the root, since each ancestor can dim further: 0.5 under 0.5 gives 0.25.
        return true;
    });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& obj) {
    bool on = true;
    // The assignment is intended: its value is also the result that tells the walk to stop at the
    // first false.
    ForEachGroupUp(obj, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& obj) {
    bool on = true;
    ForEachGroupUp(obj, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

}  // namespace engine
