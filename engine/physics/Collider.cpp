// Registration of colliders with the PhysicsWorld and what all shapes share.
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::~Collider() {
    Unregister();
}

Vector3 Collider::worldCenter() const {
    return transform().TransformPoint(center);
}

Rigidbody* Collider::attachedRigidbody() const {
    const GameObject& obj = gameObject();
    if (bodyVersion_ != obj.componentsVersion()) {
        body_ = obj.GetComponent<Rigidbody>();
        bodyVersion_ = obj.componentsVersion();
    }
    return body_;
}

bool Collider::isSolidBody() const {
    if (isTrigger) return false;
    Rigidbody* body = attachedRigidbody();
    return body && !body->isKinematic;
}

void Collider::OnEnable() {
    if (registered_) return;
    Engine::Get().physics().Register(this);
    registered_ = true;
}

void Collider::OnDisable() {
    Unregister();
}

void Collider::OnDestroy() {
    Unregister();
}

void Collider::Unregister() {
    if (!registered_) return;
    registered_ = false;
    // The engine tears its objects down before its subsystems, so the world is still there.
    if (Engine::HasInstance()) Engine::Get().physics().Unregister(this);
}

}  // namespace engine
