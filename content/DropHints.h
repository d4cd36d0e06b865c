// What the player sees while carrying a unit: a marker floating over the slot the drop will
// land on, drawn above every unit (gold when the drop merges, white when it moves, grey when
// the unit will go home), and a pulsing glow on the unit a merge would hit. It reads the board
// input's drop rule and changes nothing of it.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
}  // namespace engine

namespace content {

class DropHints : public engine::Component {
public:
    engine::GameObject* marker = nullptr;  // a world-space canvas, kept out of view when idle
    engine::Image* markerPicture = nullptr;

    void LateUpdate() override;
    void OnDisable() override { StopGlow(); }

private:
    void StopGlow();

    engine::Ref<engine::MeshRenderer> glowing_;
    engine::Color glowRest_{1, 1, 1, 1};
};

// Builds the marker under `board` and the component driving it.
void AddDropHints(engine::GameObject* board);

}  // namespace content
