// Camera: which camera is main, its projection's orientation, and that screen, viewport and
// world conversions agree with each other and with ray casts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Places cameras with known poses and checks which one is main and how screen, viewport and world
// points convert. MakeCamera builds an object with a camera, DistanceToRay and ExpectNear measure
// how far results are off. The conversion tests project a world point, convert it back and cast a
// ray through the same pixel, so a flipped axis or a wrong depth shows up as disagreement. They
// fix the screen size first, because the expected pixels depend on it.
Camera* MakeCamera(Vector3 pos, Quaternion rot, const std::string& tag = "") {
    GameObject* obj = GameObject::Create("camera");
    obj->tag = tag;
    obj->transform().localPosition = pos;
    obj->transform().localRotation = rot;
    return obj->AddComponent<Camera>();
}

// Takes away the part of v that runs along the ray and measures the rest. With direction (0,0,1)
// and v = (3,0,5) the dot product is 5, which leaves (3,0,0) and a distance of 3. The ray counts
// as an endless line here, so a point behind the origin can also give 0.
float DistanceToRay(const Ray& ray, Vector3 p) {
    Vector3 d = glm::normalize(ray.direction);
    Vector3 v = p - ray.origin;
    return glm::length(v - d * glm::dot(v, d));
}

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera({0, 0, 0}, IdentityRotation());
    Camera* tagged = MakeCamera({0, 0, 0}, IdentityRotation(), "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    // The tag is a preference, not a condition: with the tagged camera disabled, the untagged one
    // takes over.
    EXPECT_EQ(Camera::main(), plain);
    tagged->SetEnabled(true);
    // An enabled camera on an inactive object does not count either.
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Active and enabled again, the tagged camera would be main, so the null below comes from its
    // destruction. Destroy takes effect at the end of a frame, hence the tick.
    tagged->gameObject().SetActive(true);
    Destroy(&tagged->gameObject());
    engine.Tick(1.f / 60);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, ScreenCentreRayIsTheForward) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Engine engine;
        Camera* cam = MakeCamera({1, 2, 3}, Euler(30, 45, 10));
        cam->orthographic = ortho;
        Ray ray = cam->ScreenPointToRay({Screen::width() / 2.f, Screen::height() / 2.f, 0});
        Vector3 forward = cam->transform().forward();
        ExpectNear(ray.direction, forward, 1e-5f, "direction");
        // The ray starts on the near plane and not at the camera's position.
        ExpectNear(ray.origin, Vector3(1, 2, 3) + forward * cam->nearClipPlane, 1e-5f, "origin");
    }
}

TEST(Camera, ScreenIsRightHandedToTheViewerWithOriginBottomLeft) {
    Engine engine;
    Screen::SetSize(800, 600);
    Camera* cam = MakeCamera({0, 0, -10}, IdentityRotation());
    // The screen centre is (400, 300), so a point to the right of and above the view axis must
    // exceed both.
    Vector3 rightUp = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(rightUp.x, 400);
    EXPECT_GT(rightUp.y, 300);
    // Depth is measured ahead of the camera in world units: from z = -10 to z = 0 is 10.
    EXPECT_FLOAT_EQ(rightUp.z, 10);
    // Vertical field of view 60 degrees: the top edge at distance 10 is 10 * tan(30) up.
    float top = 10 * std::tan(glm::radians(30.f));
    Vector3 topCentre = cam->WorldToScreenPoint({0, top, 0});
    EXPECT_NEAR(topCentre.x, 400, 1e-3f);
    EXPECT_NEAR(topCentre.y, 600, 1e-3f);
    // The half width is the half height times the aspect ratio: 5.77 * 800 / 600 is about 7.70.
    Vector3 rightEdge = cam->WorldToScreenPoint({top * 800 / 600, 0, 0});
    EXPECT_NEAR(rightEdge.x, 800, 1e-3f);
    // The projection puts the near plane at depth -1 and the far plane at +1, in front of w > 0.
    Matrix4 proj = cam->ProjectionMatrix(800.f / 600);
    Vector4 nearClip = proj * Vector4(0, 0, cam->nearClipPlane, 1);
    Vector4 farClip = proj * Vector4(0, 0, cam->farClipPlane, 1);
    // Checked before the divisions below, since a negative w would flip the signs of the results.
    EXPECT_GT(nearClip.w, 0);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
    // The view matrix puts a point ahead of the camera at positive z.
    Vector4 inView = cam->ViewMatrix() * Vector4(0, 0, 0, 1);
    ExpectNear(Vector3(inView), {0, 0, 10}, 1e-5f, "view");
}

TEST(Camera, WorldScreenRoundTripsLieOnTheRay) {
    const Vector3 points[] = {{0, 0, 0}, {2.5f, -1, 4}, {-3, 2, 7}, {0.1f, 0.2f, -0.3f}};
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Engine engine;
        // A portrait screen with unequal sides, so mixing up width and height would show.
        Screen::SetSize(540, 960);
        Camera* cam = MakeCamera({-2, 8, -6}, Euler(40, 20, 0));
        cam->orthographic = ortho;
        cam->orthographicSize = 6;
        for (Vector3 p : points) {
            Vector3 screen = cam->WorldToScreenPoint(p);
            EXPECT_GT(screen.z, 0);
            // The z of the screen point holds its depth, which is what makes the way back to a
            // single world point possible.
            ExpectNear(cam->ScreenToWorldPoint(screen), p, 1e-3f, "screen to world");
            Vector3 viewport = cam->WorldToViewportPoint(p);
            // Viewport coordinates are fractions of the screen: 0.5 across corresponds to pixel
            // 270 of 540.
            EXPECT_NEAR(viewport.x * 540, screen.x, 1e-2f);
            EXPECT_NEAR(viewport.y * 960, screen.y, 1e-2f);
            Ray ray = cam->ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            EXPECT_LT(DistanceToRay(ray, p), 1e-3f);
            EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0);  // ahead, not behind
        }
    }
}

TEST(Camera, LookingDownHitsTheBoardUnderThePointer) {
    Engine engine;
    Screen::SetSize(540, 960);
    GameObject* board = GameObject::Create("board");
    board->layer = 8;
    // The box is 0.1 thick and its centre lies at -0.05, so its upper face is at y = 0, where the
    // target point lies.
    board->transform().localPosition = {0, -0.05f, 0};
    auto* surface = board->AddComponent<BoxCollider>();
    surface->size = {10, 0.1f, 10};
    // The ray cast below has to report trigger colliders too, or the board could not be picked.
    surface->isTrigger = true;
    // A unit standing in the way is on another layer and must not block the pick.
    GameObject* unit = GameObject::Create("unit");
    unit->transform().localPosition = {2, 0.5f, 1};
    unit->AddComponent<BoxCollider>();

    Camera* cam = MakeCamera({0, 12, -8}, IdentityRotation(), "MainCamera");
    cam->transform().LookAt({0, 0, 0});
    Vector3 target{2, 0, 1};
    Vector3 pointer = Camera::main()->WorldToScreenPoint(target);
    // A pointer has no depth, so the ray must come out right from x and y alone.
    pointer.z = 0;
    RaycastHit hit;
    // The mask has one bit per layer: 256 is 1 << 8, the board's layer 8.
    ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(pointer), hit, 100, 256));
    EXPECT_EQ(hit.gameObject(), board);
    ExpectNear(hit.point, target, 1e-3f, "point");
    ExpectNear(hit.normal, {0, 1, 0}, 1e-5f, "normal");
    // Without the mask the unit is what the pointer meets first.
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(pointer), hit));
    EXPECT_EQ(hit.gameObject(), unit);
}
