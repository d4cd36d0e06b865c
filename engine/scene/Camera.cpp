// Camera matrices and the conversions between world, viewport and screen points. The
// conversions use the same projection as ProjectionMatrix, so a point sent to the screen and
// cast back lies on the ray.
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Every live camera in creation order; each removes itself when it goes.
static std::vector<Camera*>& AllCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Camera::Camera() {
    AllCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(AllCameras(), this);
}

Camera* Camera::main() {
    Camera* firstEnabled = nullptr;
    for (Camera* cam : AllCameras()) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->gameObject().tag == "MainCamera") return cam;
        if (!firstEnabled) firstEnabled = cam;
    }
    return firstEnabled;
}

float Camera::screenAspect() {
    int w = Screen::width();
    int h = Screen::height();
    return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
}

Matrix4 Camera::ViewMatrix() const {
    // Camera to world is the transform without scale; the view is its inverse.
    Matrix4 rotation = glm::mat4_cast(glm::normalize(transform().rotation()));
    return glm::transpose(rotation) * glm::translate(Matrix4(1), -transform().position());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    if (!(aspect > 0)) aspect = 1;
    if (orthographic) {
        float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClipPlane, farClipPlane);
    }
    return PerspectiveLH(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1);
    Vector4 clip = ProjectionMatrix(screenAspect()) * view;
    // A point in the camera's own plane has no image; the centre is safer than a division by 0.
    if (std::fabs(clip.w) <= 1e-12f) return {0.5f, 0.5f, view.z};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
            v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float aspect = screenAspect();
    // Half-extents of the view at distance z, as the projection matrix sees them.
    Matrix4 proj = ProjectionMatrix(aspect);
    float ndcX = viewport.x * 2 - 1;
    float ndcY = viewport.y * 2 - 1;
    float z = viewport.z;
    Vector3 local;
    if (orthographic) {
        local = {ndcX / proj[0][0], ndcY / proj[1][1], z};
    } else {
        local = {ndcX * z / proj[0][0], ndcY * z / proj[1][1], z};
    }
    return transform().position() + glm::normalize(transform().rotation()) * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    float w = static_cast<float>(std::max(Screen::width(), 1));
    float h = static_cast<float>(std::max(Screen::height(), 1));
    return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Vector3 direction;
    if (orthographic) {
        direction = transform().forward();
    } else {
        Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
        direction = far - origin;
    }
    return {origin, glm::normalize(direction)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    float w = static_cast<float>(std::max(Screen::width(), 1));
    float h = static_cast<float>(std::max(Screen::height(), 1));
    return ViewportPointToRay({screen.x / w, screen.y / h, 0});
}

}  // namespace engine
