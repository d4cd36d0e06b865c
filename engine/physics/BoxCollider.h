// An oriented box collider: `size` along the object's local axes, around `center`, then the
// object's rotation and scale (a scaled parent stretches it as it stretches the object).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // in the object's local units

    bool IntersectRay(const Ray& unitRay, float maxDistance, RaycastHit& hit) const override;
    float GroundRadius() const override;
};

}  // namespace engine
