// Position, rotation and scale of a GameObject, relative to its parent, and the ordered
// list of its children. World values are computed from the parent chain on demand.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
public:
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation = IdentityRotation();
    Vector3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    Transform* Find(const std::string& childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* root();

    // A root's world position is its local one; only children walk up the chain.
    Vector3 position() const {
        return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
    }
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Euler(deg.x, deg.y, deg.z)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& deg) { localRotation = Euler(deg.x, deg.y, deg.z); }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    void SetForward(const Vector3& dir) { SetRotation(LookRotation(dir)); }

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target) { LookAt(target.position()); }
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const {
        Vector3 p = localPosition + localRotation * (localScale * local);
        return parent_ ? parent_->TransformPoint(p) : p;
    }
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    bool IsChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class Engine;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
