// Ray helpers and RaycastHit's route to the object that was hit.
#include "engine/physics/Ray.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

Vector3 Ray::GetPoint(float distance) const {
    float len = glm::length(direction);
    return len > 0 ? origin + direction * (distance / len) : origin;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

}  // namespace engine
