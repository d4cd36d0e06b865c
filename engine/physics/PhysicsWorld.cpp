// Collider registry, ray casts, and each step's bodies for the separation
// (engine/physics/PhysicsSeparation.cpp).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Appends to colliders_ and shapes_ together, so index k in both means the same collider;
// GatherBodies relies on that. The order of registration is also the order in which bodies are
// gathered and pairs are separated.
void PhysicsWorld::Register(Collider* collider) {
    assert(collider && "PhysicsWorld::Register needs a collider");
    assert(std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end() &&
           "collider registered twice; only Collider::OnEnable registers");
    colliders_.push_back(collider);
    Shape shape;
    // Cast once here; null for any other shape, so a step tests a pointer instead of casting each
    // collider.
    shape.sphere = dynamic_cast<const SphereCollider*>(collider);
    shapes_.push_back(shape);
}

// Erases in place rather than swapping with the last entry, which keeps the registration order of
// the rest. An unknown collider is ignored.
void PhysicsWorld::Unregister(Collider* collider) {
    auto at = std::find(colliders_.begin(), colliders_.end(), collider);
    if (at == colliders_.end()) return;
    // Goes first, because the index comes from `at`, which the erase below invalidates.
    shapes_.erase(shapes_.begin() + (at - colliders_.begin()));
    colliders_.erase(at);
}

bool PhysicsWorld::InMask(const Collider* c, int layerMask) {
    int layer = c->gameObject().layer;
    // Shifting a 32-bit value by a count outside 0 to 31 is undefined, so such a layer matches no
    // mask.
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
    // Written as negated comparisons so that a NaN length or distance is refused too; an infinite
    // maxDistance passes.
    if (!(len > 1e-12f) || !(maxDistance >= 0)) return false;
    unit = {ray.origin, ray.direction / len};
    return true;
}

// Each hit shortens the limit for the colliders after it: after a hit at 7 and then one at 4, a
// box first met at 5 is turned down by its own test. On a miss `hit` is left as it was.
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
        // At equal distances the collider registered first keeps the hit.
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
    // Cleared before the ray is checked, so a refused ray leaves no old hits behind.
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
    // Stable, so hits at equal distances stay in registration order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return static_cast<int>(out.size());
}

bool PhysicsWorld::Shape::SameAs(const Transform& t, const SphereCollider& s) const {
    // `noted` comes first, as nothing has been stored before the first Note. Comparing bits treats
    // 0 and -0 as different, which costs only another Note.
    return noted && std::memcmp(&rotation, &t.localRotation, sizeof rotation) == 0 &&
           std::memcmp(&scale, &t.localScale, sizeof scale) == 0 &&
           std::memcmp(&center, &s.center, sizeof center) == 0 &&
           std::memcmp(&radius, &s.radius, sizeof radius) == 0;
}

void PhysicsWorld::Shape::Note(const Transform& t, const SphereCollider& s) {
    rotation = t.localRotation;
    scale = t.localScale;
    center = s.center;
    radius = s.radius;
    // Leaves the position out, so a sphere that only moves keeps its note. With scale 2, no
    // rotation and centre (0, 1, 0) the offset is (0, 2, 0); at position (5, 0, 3) the centre is
    // (5, 2, 3).
    offset = t.localRotation * (t.localScale * s.center);
    groundRadius = s.worldRadius();
    noted = true;
}

// Fills the per-body arrays and returns whether any body can be pushed. maxRadius is only ever
// raised, so the caller starts it at 0.
bool PhysicsWorld::GatherBodies(float& maxRadius) {
    const size_t count = colliders_.size();
    // The arrays only grow; the live part is the first bodyCount_ entries. The four extra slots
    // let a four-lane load start at the last body.
    if (bodyX_.size() < count + 4) {
        bodyX_.resize(count + 4);
        bodyZ_.resize(count + 4);
        bodyRadius_.resize(count + 4);
        moved_.resize(count + 4);
        bodyTransform_.resize(count + 4);
        dynamic_.resize(count + 4);
    }
    bool anyDynamic = false;
    size_t n = 0;
    for (size_t k = 0; k < count; ++k) {
        const Collider* c = colliders_[k];
        if (c->isTrigger || !Queryable(c)) continue;
        bool dynamic = c->isSolidBody();
        anyDynamic = anyDynamic || dynamic;
        Vector3 centre;
        float radius;
        Shape& shape = shapes_[k];
        const Transform& t = c->transform();
        if (shape.sphere && !t.parent()) {
            // A root sphere: its offset and radius hold while its rotation, scale, centre and
            // radius keep their bits, and its centre is then the position plus the offset,
            // worked as TransformPoint works it.
            if (!shape.SameAs(t, *shape.sphere)) shape.Note(t, *shape.sphere);
            centre = t.localPosition + shape.offset;
            radius = shape.groundRadius;
        } else {
            radius = shape.sphere ? shape.sphere->worldRadius() : c->GroundRadius();
            centre = c->worldCenter();
        }
        maxRadius = std::max(maxRadius, radius);
        bodyX_[n] = centre.x;
        bodyZ_[n] = centre.z;
        bodyRadius_[n] = radius;
        // The separation passes add up each body's pushes here from zero.
        moved_[n] = 0;
        bodyTransform_[n] = &c->transform();
        dynamic_[n] = dynamic;
        ++n;
    }
    bodyCount_ = n;
    // A whole lane of padding past the last body, wherever a block starts.
    for (size_t k = n; k < n + 4; ++k) {
        // Written every step, since these slots may still hold bodies of a longer earlier step.
        // With 5 bodies, slots 5 to 8 are padded.
        bodyX_[k] = bodyZ_[k] = kPadding;
        bodyRadius_[k] = 0;
    }
    return anyDynamic;
}

void PhysicsWorld::Step() {
    float maxRadius = 0;
    // Without a dynamic body no pair could move, so the step ends before it is counted.
    if (!GatherBodies(maxRadius)) return;
    ++counts_.steps;
    counts_.bodies += bodyCount_;
    if (bodyCount_ < kNearPairBodies) {
        SeparateEveryPair(maxRadius);
        return;
    }
    // The kept pairs store body indices as unsigned char, so kPlainPassBodies must not exceed 256.
    if (bodyCount_ <= kPlainPassBodies) {
        SeparateNearPairs(maxRadius);
        return;
    }

    SeparateInGrid(maxRadius);
}

}  // namespace engine
