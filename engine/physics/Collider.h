// Base of the box and sphere colliders: a shape on its object's transform, a trigger flag and
// the object's layer. Enabled colliders of active objects are registered with the PhysicsWorld,
// which ray casts and separation read; a collider unregisters itself before it can dangle.
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Ray.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

class Collider : public Component {
public:
    Vector3 center{0, 0, 0};  // offset of the shape in the object's local space
    bool isTrigger = false;

    ~Collider() override;

    // The shape's centre in world space.
    Vector3 worldCenter() const { return transform().TransformPoint(center); }
    // The Rigidbody on this collider's own object, if any. Inline: separation asks every step.
    Rigidbody* attachedRigidbody() const {
        unsigned version = gameObject().componentsVersion();
        if (bodyVersion_ != version) LookUpBody(version);
        return body_;
    }
    // A non-trigger collider whose object has a non-kinematic Rigidbody: separation moves it.
    bool isSolidBody() const {
        if (isTrigger) return false;
        Rigidbody* body = attachedRigidbody();
        return body && !body->isKinematic;
    }
    bool isRegistered() const { return registered_; }

    // Nearest entry of a ray with a unit-length direction into the world shape, at a distance
    // in [0, maxDistance]. A ray that starts inside hits at distance 0, facing back along the ray.
    virtual bool IntersectRay(const Ray& unitRay, float maxDistance, RaycastHit& hit) const = 0;
    // Radius of the shape's bounding circle on the ground plane, around worldCenter().
    virtual float GroundRadius() const = 0;

protected:
    // Final so that a derived collider cannot forget to register.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    void Unregister();
    void LookUpBody(unsigned version) const;
    bool registered_ = false;
    // The Rigidbody looked up once per change of the object's components.
    mutable Rigidbody* body_ = nullptr;
    mutable unsigned bodyVersion_ = ~0u;
};

}  // namespace engine
