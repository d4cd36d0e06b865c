// Ray against box by the slab test in the box's local space. The local-to-world map is affine,
// so a ray's parameter is the same on both sides and the local t is the world distance.
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Transform.h"

namespace engine {

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Matrix4 toWorld = transform().localToWorldMatrix();
    glm::mat3 linear(toWorld);
    // A zero scale flattens the box into nothing a ray can be measured against.
    if (std::fabs(glm::determinant(linear)) < 1e-12f) return false;
    Matrix4 toLocal = glm::inverse(toWorld);
    Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1)) - center;
    Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0));
    Vector3 half = glm::abs(size) * 0.5f;

    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0) {
            if (o[axis] < -half[axis] || o[axis] > half[axis]) return false;
            continue;
        }
        float t1 = (-half[axis] - o[axis]) / d[axis];
        float t2 = (half[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = axis;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar || tFar < 0) return false;
    }
    if (tNear <= 0) {
        // Starts inside (or on the surface).
        hit.point = ray.origin;
        hit.normal = -ray.direction;
        hit.distance = 0;
        return true;
    }
    if (tNear > maxDistance) return false;
    hit.distance = tNear;
    hit.point = ray.origin + ray.direction * tNear;
    Vector3 localNormal(0, 0, 0);
    localNormal[nearAxis] = d[nearAxis] > 0 ? -1.f : 1.f;
    // Normals go by the inverse transpose so that they stay perpendicular under a skewing scale.
    hit.normal = glm::normalize(glm::transpose(glm::inverse(linear)) * localNormal);
    return true;
}

float BoxCollider::GroundRadius() const {
    Matrix4 toWorld = transform().localToWorldMatrix();
    Vector3 c = Vector3(toWorld * Vector4(center, 1));
    Vector3 half = size * 0.5f;
    float best = 0;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                          (i & 4) ? half.z : -half.z);
        Vector3 w = Vector3(toWorld * Vector4(corner, 1)) - c;
        best = std::max(best, w.x * w.x + w.z * w.z);
    }
    return std::sqrt(best);
}

}  // namespace engine
