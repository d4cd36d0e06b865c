/*
 * Keeps the parent and child links and converts between local and world space by recursing up the
 * parent chain. Nothing is cached, so a change to a parent shows in its children at the next read.
 * Reparenting also carries the scene and the active state over from the new parent.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf climbs until it meets a null parent, as root does, so a cycle would never end.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
    // Read before the link changes, because world values are computed through the current parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    GameObject& obj = gameObject();
    if (parent_ && parent_->gameObject().scene() != obj.scene())
        obj.SetSceneRecursive(parent_->gameObject().scene());
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
        // A world scale of 6 under a parent scale of 2 gives 3; under 0 it stays 6.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                      safeDiv(worldScale.z, ps.z)};
    }
    // Last, so the hooks this may call see the final parent, scene and placement.
    obj.RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(const std::string& childName) const {
    // Looks at direct children only; with equal names the first in sibling order wins.
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // Clamped after the removal: of four siblings three remain, so 3 is the last place, and a huge
    // index lands there.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Matrix4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, rotation, translation, the same order as TransformPoint.
    Matrix4 local = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Undoes the ancestors first, then this translation, rotation and scale. With position 10 and
// scale 2 on an unrotated root, world 16 gives 3; an axis with zero scale gives 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 r = glm::inverse(localRotation) * (p - localPosition);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(r.z, localScale.z)};
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 dir = worldTarget - position();
    // A target at almost the same position gives no usable direction, so the rotation is kept.
    if (glm::length(dir) <= 1e-5f) return;
    SetRotation(LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace engine
