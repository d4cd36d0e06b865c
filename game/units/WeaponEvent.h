// Sits on a warrior's animated model and turns the "Attack" animation event into a shot.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

class Character;

class WeaponEvent : public engine::Component {
public:
    Character* character = nullptr;  // the unit this model belongs to (same template)

    void Attack();
    void OnAnimationEvent(const std::string& name) override;
};

}  // namespace game
