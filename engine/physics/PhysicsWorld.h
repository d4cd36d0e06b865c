// Colliders, ray casts and the separation of solid bodies. (Placeholder: filled in by the physics module.)
#pragma once

namespace engine {

class PhysicsWorld {
public:
    // After the FixedUpdates of each fixed step: pushes solid unit colliders apart.
    void Step() {}
};

}  // namespace engine
