// Marks its object as a body that separation may move. There is no other simulation: a
// kinematic body (or a collider with no Rigidbody at all) is a fixed obstacle.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    bool isKinematic = false;
};

}  // namespace engine
