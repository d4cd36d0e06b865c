/*
 * Shows where a carried unit would land: an arrow bobs over the target slot, and a unit that would
 * be merged with pulses brighter. Each frame LateUpdate asks BattleEvent for the drop target, then
 * places and tints the arrow and moves the glow. The glow overwrites the renderer's colour, so the
 * resting colour is kept beside the reference and put back by StopGlow. AddDropHints builds the
 * arrow and the component and links them.
 */
#include "content/DropHints.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/units/BattleObj.h"

namespace content {

namespace {

constexpr float kMarkerHeight = 2.3f;  // world units over the slot, above a level-10 unit
const engine::Color kMergeTint{1, 0.82f, 0.2f, 1};
const engine::Color kMoveTint{1, 1, 1, 1};
const engine::Color kHomeTint{0.75f, 0.77f, 0.85f, 0.85f};

// Null for an empty slot or a unit without a mesh, which callers treat as nothing to light.
engine::MeshRenderer* BodyOf(game::BattleObj* unit) {
    return unit ? unit->gameObject().GetComponentInChildren<engine::MeshRenderer>() : nullptr;
}

}  // namespace

// Restores the colour before dropping the reference; safe to call repeatedly, as an empty
// reference skips the restore.
void DropHints::StopGlow() {
    if (engine::MeshRenderer* body = glowing_.get()) body->color = glowRest_;
    glowing_.reset();
}

void DropHints::LateUpdate() {
    game::BattleEvent* input = game::BattleEvent::instance;
    game::BattleManager* bm = game::BattleManager::instance;
    bool carrying = input && bm && input->currBObj && engine::Input::GetMouseButton(0) &&
                    bm->state == game::G_STATE::PREPARE;
    bool merge = false;
    // Not carrying gives -1, so the test below ends before it touches `bm`, which may be null
    // then. DropTarget also sets `merge`.
    int slot = carrying ? input->DropTarget(merge) : -1;
    if (slot < 0 || slot >= static_cast<int>(bm->liAllyPos.size())) {
        if (marker) marker->transform().SetPosition(game::BattleEvent::kHidden);
        StopGlow();
        return;
    }
    float t = static_cast<float>(engine::Engine::Get().clock().time);
    if (marker) {
        float bob = 0.12f * engine::Mathf::Sin(t * 6.f);
        marker->transform().SetPosition(bm->liAllyPos[slot]->position() +
                                        engine::Vector3(0, kMarkerHeight + bob, 0));
        // Merge takes precedence, then the unit's own slot, then a plain move.
        if (markerPicture)
            markerPicture->color = merge                               ? kMergeTint
                                   : slot == input->currBObj->posIndex ? kHomeTint
                                                                       : kMoveTint;
    }
    engine::MeshRenderer* target = merge ? BodyOf(bm->liAllyPosObj[slot]) : nullptr;
    // The resting colour is saved only when the target changes. Saving it each frame would store
    // the brightened colour and make the glow grow.
    if (target != glowing_.get()) {
        StopGlow();
        if (target) {
            glowing_ = target;
            glowRest_ = target->color;
        }
    }
    if (target) {
        // Brighter than lit: the shader multiplies the paint, so above one reads as a glow.
        float k = 1.35f + 0.25f * engine::Mathf::Sin(t * 9.f);
        // Computed from the resting colour, with a factor that swings between 1.1 and 1.6; alpha
        // stays as it was.
        target->color = {glowRest_.r * k, glowRest_.g * k, glowRest_.b * k, glowRest_.a};
    }
}

void AddDropHints(engine::GameObject* board) {
    auto* marker = engine::GameObject::Create("dropMarker", &board->transform());
    auto* rect = marker->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {80, 80};
    // Scales canvas units to world units: 80 x 0.01 makes the arrow 0.8 wide.
    marker->transform().localScale = {0.01f, 0.01f, 0.01f};
    marker->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    marker->transform().SetPosition(game::BattleEvent::kHidden);
    auto* arrowNode = engine::GameObject::Create("arrow", &marker->transform());
    auto* arrowRect = arrowNode->AddComponent<engine::RectTransform>();
    arrowRect->Stretch();
    arrowNode->transform().SetLocalEulerAngles({0, 0, 180});  // pointing down at the slot
    auto* arrow = arrowNode->AddComponent<engine::Image>();
    arrow->sprite = "drop_marker";
    // Keeps the arrow from catching the pointer while a unit is dragged beneath it.
    arrow->raycastTarget = false;

    auto* hints =
        engine::GameObject::Create("DropHints", &board->transform())->AddComponent<DropHints>();
    hints->marker = marker;
    hints->markerPicture = arrow;
}

}  // namespace content
