// Collider registry, ray casts and separation of solid bodies.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PhysicsWorld::Register(Collider* collider) {
    assert(collider && "PhysicsWorld::Register needs a collider");
    assert(std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end() &&
           "collider registered twice; only Collider::OnEnable registers");
    colliders_.push_back(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
    std::erase(colliders_, collider);
}

bool PhysicsWorld::InMask(const Collider* c, int layerMask) {
    int layer = c->gameObject().layer;
    if (layer < 0 || layer > 31) return false;
    return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// Registered means enabled on an active object; checked again so that a query never trusts a
// stale registration.
static bool Queryable(const Collider* c) {
    return c->enabled() && c->gameObject().activeInHierarchy();
}

static bool UnitRay(const Ray& ray, float maxDistance, Ray& unit) {
    float len = glm::length(ray.direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0)) return false;
    unit = {ray.origin, ray.direction / len};
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           int layerMask) const {
    Ray unit;
    if (!UnitRay(ray, maxDistance, unit)) return false;
    bool found = false;
    float limit = maxDistance;
    RaycastHit candidate;
    for (Collider* c : colliders_) {
        if (!Queryable(c) || !InMask(c, layerMask)) continue;
        if (!c->IntersectRay(unit, limit, candidate)) continue;
        if (found && candidate.distance >= hit.distance) continue;
        candidate.collider = c;
        hit = candidate;
        limit = candidate.distance;
        found = true;
    }
    return found;
}

int PhysicsWorld::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance,
                             int layerMask) const {
    out.clear();
    Ray unit;
    if (!UnitRay(ray, maxDistance, unit)) return 0;
    RaycastHit candidate;
    for (Collider* c : colliders_) {
        if (!Queryable(c) || !InMask(c, layerMask)) continue;
        if (!c->IntersectRay(unit, maxDistance, candidate)) continue;
        candidate.collider = c;
        out.push_back(candidate);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return static_cast<int>(out.size());
}

void PhysicsWorld::Step() {
    bodies_.clear();
    bool anyDynamic = false;
    for (Collider* c : colliders_) {
        if (c->isTrigger || !Queryable(c)) continue;
        bool dynamic = c->isSolidBody();
        anyDynamic = anyDynamic || dynamic;
        bodies_.push_back({c, c->worldCenter(), c->GroundRadius(), dynamic});
    }
    if (!anyDynamic) return;

    for (size_t i = 0; i < bodies_.size(); ++i) {
        for (size_t j = i + 1; j < bodies_.size(); ++j) {
            Body& a = bodies_[i];
            Body& b = bodies_[j];
            if (!a.dynamic && !b.dynamic) continue;
            GameObject& objA = a.collider->gameObject();
            GameObject& objB = b.collider->gameObject();
            if (&objA == &objB) continue;  // two shapes of one body do not push each other
            float dx = b.center.x - a.center.x;
            float dz = b.center.z - a.center.z;
            float reach = a.radius + b.radius;
            float d2 = dx * dx + dz * dz;
            if (d2 >= reach * reach) continue;
            float d = std::sqrt(d2);
            // Coincident centres: the body registered first goes to -X, the other to +X.
            Vector3 dir = d > 1e-6f ? Vector3(dx / d, 0, dz / d) : Vector3(1, 0, 0);
            float overlap = reach - d;
            float shareA = a.dynamic ? (b.dynamic ? 0.5f : 1.f) : 0.f;
            float shareB = b.dynamic ? (a.dynamic ? 0.5f : 1.f) : 0.f;
            if (shareA > 0) {
                Vector3 delta = dir * (-overlap * shareA);
                objA.transform().Translate(delta);
                a.center += delta;
            }
            if (shareB > 0) {
                Vector3 delta = dir * (overlap * shareB);
                objB.transform().Translate(delta);
                b.center += delta;
            }
        }
    }
}

}  // namespace engine
