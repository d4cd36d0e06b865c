// Vector, quaternion and colour types shared by the engine and the game.
// Positions follow the engine's convention: +Y up, +Z forward, +X right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline Quaternion IdentityRotation() {
    return Quaternion(1, 0, 0, 0);
}

// Rotation that turns +Z onto `forward` and keeps +Y as close to `up` as it can.
// A zero forward gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));

// Rotation by `radians` about a unit axis.
Quaternion AxisRotation(float radians, Vector3 unitAxis);
// m times the rotation by `radians` about `axis` (normalised here).
Matrix4 RotateMatrix(const Matrix4& m, float radians, Vector3 axis);
// Left-handed perspective projection with depth mapped to [-1, 1]; fovY in radians.
Matrix4 PerspectiveLH(float fovY, float aspect, float zNear, float zFar);

// Euler angles in degrees, applied Z, then X, then Y.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
Vector3 EulerAngles(const Quaternion& q);

}  // namespace engine
