// A ray in world space and what a ray cast reports about the nearest thing it met.
// Directions need not be unit length: the queries normalise them, so distances are in world units.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const;
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;  // valid until the collider's object is destroyed

    GameObject* gameObject() const;
};

}  // namespace engine
