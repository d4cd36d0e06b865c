// Camera framing for tall screens and the lift at the start of a fight.
#include "game/units/CamFollow.h"

#include "engine/core/Screen.h"
#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

void CamFollow::Awake() {
    // Framing comes before the position is stored; the other way round, ResetPos would undo the
    // pull-back.
    UpdateCamPosByScreenRatio();
    originPos = transform().position();
}

void CamFollow::UpdateCamPosByScreenRatio() {
    float r =
        static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
    if (!(r > ratioDefault) || !ground) return;
    engine::Vector3 g = ground->position();
    engine::Vector3 v = transform().position() - g;
    if (engine::Magnitude(v) < 0.00001f) v = engine::Vector3(0, 0, 0);
    // At 2400 x 1080 the ratio is about 2.22, so the offset from the ground point grows 1.25 times
    // in the same direction.
    transform().SetPosition(g + v * (r / ratioDefault));
}

void CamFollow::ResetPos() {
    transform().SetPosition(originPos);
}

void CamFollow::StartGame() {
    // The lift starts from the current position, so repeated calls without ResetPos add up.
    engine::Vector3 to = transform().position() + transform().up() * 2.f;
    engine::Tween::Move(transform(), to, 1.f);
}

}  // namespace game
