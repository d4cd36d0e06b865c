// Sits on a dinosaur's animated model and turns the "Attack" animation event into the hit.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

class Dinosaur;

class DinoEvent : public engine::Component {
public:
    Dinosaur* dinosaur = nullptr;  // the unit this model belongs to (same template)

    void Attack();
    void OnAnimationEvent(const std::string& name) override;
};

}  // namespace game
