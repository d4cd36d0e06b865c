// The dinosaur model's animation-event receiver.
#include "game/units/DinoEvent.h"

#include "game/units/Dinosaur.h"

namespace game {

void DinoEvent::Attack() {
    if (dinosaur) dinosaur->CheckAttack();
}

void DinoEvent::OnAnimationEvent(const std::string& name) {
    if (name == "Attack") Attack();
}

}  // namespace game
