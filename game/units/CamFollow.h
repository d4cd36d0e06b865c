// On the game camera: pulls the camera back along its line of sight on screens taller than
// 16:9, remembers that framed position, returns to it for each level and lifts it at the fight.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class CamFollow : public engine::Component {
public:
    engine::Transform* ground = nullptr;  // the board point the camera is framed around
    float ratioDefault = 1.7777778f;      // height / width of a 16:9 portrait screen
    engine::Vector3 originPos{0, 0, 0};

    void ResetPos();
    // Tweens the camera 2 units along its own up direction over 1 second.
    void StartGame();

    void Awake() override;

private:
    void UpdateCamPosByScreenRatio();
};

}  // namespace game
