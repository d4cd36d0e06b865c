// Ray against sphere by the usual quadratic, in world space.
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

// Works from the vector between centre and origin; the quadratic's leading coefficient is left
// out, so the direction must have unit length.
bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 c = worldCenter();
    float r = worldRadius();
    Vector3 oc = ray.origin - c;
    float c2 = glm::dot(oc, oc) - r * r;
    // An origin inside or on the surface hits at distance 0, whatever maxDistance is.
    if (c2 <= 0) {
        hit.point = ray.origin;
        hit.normal = -ray.direction;
        hit.distance = 0;
        return true;
    }
    float b = glm::dot(oc, ray.direction);
    if (b > 0) return false;  // outside and pointing away
    float disc = b * b - c2;
    if (disc < 0) return false;
    // The nearer root: origin 5 before the centre, radius 1, gives b = -5, c2 = 24, t = 4.
    float t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    if (t > maxDistance) return false;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = r > 0 ? (hit.point - c) / r : -ray.direction;
    hit.distance = t;
    return true;
}

}  // namespace engine
