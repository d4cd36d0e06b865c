#include "engine/math/Math.h"

#include <cmath>

namespace engine {

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len <= 1e-5f) return IdentityRotation();
    Vector3 z = forward / len;
    Vector3 x = glm::cross(up, z);
    float xl = glm::length(x);
    if (xl <= 1e-5f) {
        // Forward parallel to up: any perpendicular axis will do.
        x = glm::cross(std::fabs(z.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), z);
        xl = glm::length(x);
    }
    x /= xl;
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = glm::angleAxis(glm::radians(xDeg), Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(glm::radians(yDeg), Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(glm::radians(zDeg), Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler() above (Y * X * Z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = sx < -1 ? -1 : (sx > 1 ? 1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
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
