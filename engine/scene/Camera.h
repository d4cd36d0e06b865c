// A camera on its object's transform: it looks along the transform's forward (+Z) with +X to the
// right of the screen and +Y up, so camera space is left-handed like the world. Screen points
// are pixels from the BOTTOM-LEFT corner (Screen::width() x Screen::height()); viewport points
// run 0..1 over the same area; in both, z is the distance along the camera's forward.
//
//   Camera* cam = Camera::main();
//   RaycastHit hit;
//   if (Physics::Raycast(cam->ScreenPointToRay(Vector3(px, py, 0)), hit, 100.f, 1 << 8)) ...
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units

    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera on an active object, else nullptr. "First" is the order the cameras were created.
    static Camera* main();

    // Screen width over height; 1 when the screen has no size yet.
    static float screenAspect();

    // World to camera space (x right, y up, z forward); the transform's scale is ignored.
    Matrix4 ViewMatrix() const;
    // Camera space to clip space for a left-handed view: depth -1 at the near plane, +1 at the far.
    Matrix4 ProjectionMatrix(float aspect) const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // A ray from the near plane through the point; its direction has unit length.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
};

}  // namespace engine
