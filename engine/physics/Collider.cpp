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

void Collider::LookUpBody(unsigned version) const {
    body_ = gameObject().GetComponent<Rigidbody>();
    bodyVersion_ = version;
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
