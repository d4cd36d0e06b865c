// A sphere collider. Under a non-uniform scale it stays a sphere, sized by the largest axis.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // in the object's local units

    // Inline: separation asks every step.
    float worldRadius() const {
        Vector3 s = glm::abs(transform().lossyScale());
        return std::fabs(radius) * std::max({s.x, s.y, s.z});
    }

    bool IntersectRay(const Ray& unitRay, float maxDistance, RaycastHit& hit) const override;
    // Final: the separation reads worldRadius() directly.
    float GroundRadius() const final { return worldRadius(); }
};

}  // namespace engine
