// The warrior model's animation-event receiver.
#include "game/units/WeaponEvent.h"

#include "game/units/Character.h"

namespace game {

void WeaponEvent::Attack() {
    if (character) character->CheckAttack();
}

void WeaponEvent::OnAnimationEvent(const std::string& name) {
    if (name == "Attack") Attack();
}

}  // namespace game
