// Fades and switches off a whole UI subtree at once: its alpha multiplies into every group
// below, and a non-interactable or non-blocking group anywhere above a node applies to it.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    // False lets the pointer pass through this subtree to what lies below.
    bool blocksRaycasts = true;

    // Product of the alphas of the enabled groups on `obj` and its ancestors.
    static float EffectiveAlpha(const GameObject& obj);
    // False when an enabled group on `obj` or an ancestor is not interactable.
    static bool EffectiveInteractable(const GameObject& obj);
    // False when an enabled group on `obj` or an ancestor does not block raycasts.
    static bool EffectiveBlocksRaycasts(const GameObject& obj);
};

}  // namespace engine
