// A sphere collider. Under a non-uniform scale it stays a sphere, sized by the largest axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // in the object's local units

    float worldRadius() const;

    bool IntersectRay(const Ray& unitRay, float maxDistance, RaycastHit& hit) const override;
    float GroundRadius() const override { return worldRadius(); }
};

}  // namespace engine
