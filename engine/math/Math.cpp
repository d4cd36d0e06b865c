/*
 * Builds rotations and a projection for a left-handed frame on glm's types, where m[c][r] is
 * column c, row r, and the rightmost factor acts first. Euler and EulerAngles take and give
 * degrees; the other functions work in radians. No state is shared between calls.
 */
#include "engine/math/Math.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len <= 1e-5f) return IdentityRotation();
    Vector3 z = forward / len;
    // Up cross forward gives right here: (0,1,0) x (0,0,1) = (1,0,0).
    Vector3 x = glm::cross(up, z);
    float xl = glm::length(x);
    if (xl <= 1e-5f) {
        // Forward parallel to up: any perpendicular axis will do.
        x = glm::cross(std::fabs(z.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), z);
        xl = glm::length(x);
    }
    x /= xl;
    // Recomputed rather than taken from up, which may lean towards forward; the three axes must be
    // perpendicular for quat_cast.
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AxisRotation(float radians, Vector3 unitAxis) {
    float half = radians * 0.5f;
    return Quaternion(Mathf::Cos(half), unitAxis * Mathf::Sin(half));
}

Matrix4 RotateMatrix(const Matrix4& m, float radians, Vector3 axis) {
    // Rodrigues: c I + s [k]x + (1 - c) k k^T, column by column.
    float c = Mathf::Cos(radians), s = Mathf::Sin(radians);
    Vector3 k = glm::normalize(axis);
    Vector3 t = (1.f - c) * k;
    Matrix4 r(1);
    r[0] = Vector4(c + t.x * k.x, t.x * k.y + s * k.z, t.x * k.z - s * k.y, 0);
    r[1] = Vector4(t.y * k.x - s * k.z, c + t.y * k.y, t.y * k.z + s * k.x, 0);
    r[2] = Vector4(t.z * k.x + s * k.y, t.z * k.y - s * k.x, c + t.z * k.z, 0);
    // On the right, so the rotation acts before m, in m's local space.
    return m * r;
}

Matrix4 PerspectiveLH(float fovY, float aspect, float zNear, float zFar) {
    float tanHalf = Mathf::Tan(fovY * 0.5f);
    Matrix4 p(0);
    p[0][0] = 1.f / (aspect * tanHalf);
    p[1][1] = 1.f / tanHalf;
    p[2][2] = (zFar + zNear) / (zFar - zNear);
    // Copies view z into w. At z = zNear the depth is -zNear / zNear = -1, at zFar it is +1.
    p[2][3] = 1.f;
    p[3][2] = -(2.f * zFar * zNear) / (zFar - zNear);
    return p;
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AxisRotation(glm::radians(xDeg), Vector3(1, 0, 0));
    Quaternion qy = AxisRotation(glm::radians(yDeg), Vector3(0, 1, 0));
    Quaternion qz = AxisRotation(glm::radians(zDeg), Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler() above (Y * X * Z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where arcsine has no value.
    sx = sx < -1 ? -1 : (sx > 1 ? 1 : sx);
    float x = Mathf::Asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = Mathf::Atan2(m[2][0], m[2][2]);
        z = Mathf::Atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, Y and Z turn about the same axis, so Y takes the whole turn:
        // Euler(90, 50, 20) reads back as about (90, 30, 0).
        y = Mathf::Atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Into [0, 360): a tiny negative angle plus 360 rounds to 360 in float, and -0 reads as 0.
    auto wrap = [](float deg) {
        if (deg < 0) deg += 360.f;
        if (deg >= 360.f || deg == 0.f) deg = 0.f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace engine
