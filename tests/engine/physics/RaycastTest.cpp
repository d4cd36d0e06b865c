// Ray casts against boxes and spheres: hit point, normal and distance, and which colliders a
// cast may see (layer mask, active object, enabled collider, distance limit).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Creates an object with a box collider in the current scene; callers construct their Engine
// first. The position is written to localPosition, so under a parent it is measured in the
// parent's space. Size means full edge lengths: size 2 at z 5 puts the near face at z 4. Returning
// the collider lets a case adjust it, or reach its object, in the same statement.
BoxCollider* MakeBox(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                     Transform* parent = nullptr) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->layer = layer;
    obj->transform().localPosition = pos;
    auto* box = obj->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

// Sphere counterpart of MakeBox, with the same local placement. The radius is local too: 0.5 under
// a parent scaled by 3 measures 1.5 in the world.
SphereCollider* MakeSphere(const std::string& name, Vector3 pos, float radius, int layer = 0,
                           Transform* parent = nullptr) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->layer = layer;
    obj->transform().localPosition = pos;
    auto* sphere = obj->AddComponent<SphereCollider>();
    sphere->radius = radius;
    return sphere;
}

// Compares by component with an absolute tolerance, since rotations and square roots leave
// rounding error; the label tells a failed point from a failed normal.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Passed as maxDistance to leave a cast unlimited.
const float kInf = std::numeric_limits<float>::infinity();
// About 0.7071, the X and Z size of a unit vector halfway between those axes.
const float kS = std::sqrt(0.5f);

// One row of the table: a scene, a cast into it and the expected result. The scene is kept as a
// function because its objects can be made only once the row's Engine exists.
struct RaycastCase {
    const char* name;
    std::function<void()> build;
    // Origin, then direction. The direction need not have unit length; distances are still in
    // world units.
    Ray ray;
    float maxDistance;
    // Bit n admits layer n, so ~0 admits every layer.
    int layerMask;
    // On a miss the three fields below go unread, so those rows leave them empty or zero.
    const char* expectObject;  // nullptr: a miss
    Vector3 point;
    Vector3 normal;
    float distance;
};

// Built on the first call and then shared. The builders capture nothing, so no row holds on to
// objects from a scene.
const std::vector<RaycastCase>& Cases() {
    static const std::vector<RaycastCase> cases = {
        {"box face",
         [] {
             MakeBox("box", {0, 0, 5}, {2, 2, 2});
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "box",
         {0, 0, 4},
         {0, 0, -1},
         4},
        {"box hit off axis, unnormalised direction",
         [] {
             // The lower face is at 3 - 0.5 = 2.5. The direction has length 5, so a distance left
             // in units of the direction would come out as 0.5.
             MakeBox("box", {0, 3, 0}, {4, 1, 4});
         },
         {{1, 0, 1}, {0, 5, 0}},
         kInf,
         ~0,
         "box",
         {1, 2.5f, 1},
         {0, -1, 0},
         2.5f},
        {"sphere",
         [] {
             MakeSphere("ball", {3, 0, 0}, 1);
         },
         {{0, 0, 0}, {1, 0, 0}},
         kInf,
         ~0,
         "ball",
         {2, 0, 0},
         {-1, 0, 0},
         2},
        {"sphere grazed off centre",
         [] {
             // The ray passes 0.6 from the centre, so half the chord is sqrt(1 - 0.36) = 0.8 and
             // the entry lies at z 10 - 0.8 = 9.2.
             MakeSphere("ball", {0, 0, 10}, 1);
         },
         {{0, 0.6f, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "ball",
         {0, 0.6f, 9.2f},
         {0, 0.6f, -0.8f},
         9.2f},
        {"layer mask skips the nearer box",
         [] {
             // The mask 256 is 1 << 8, which admits layer 8 and drops the nearer box on layer 3.
             MakeBox("near", {0, 0, 2}, {1, 1, 1}, 3);
             MakeBox("board", {0, 0, 6}, {1, 1, 1}, 8);
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         256,
         "board",
         {0, 0, 5.5f},
         {0, 0, -1},
         5.5f},
        {"layer mask excludes everything",
         [] {
             MakeBox("box", {0, 0, 2}, {1, 1, 1}, 3);
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~(1 << 3),
         nullptr,
         {},
         {},
         0},
        {"inactive object ignored",
         [] {
             // Were it still seen, this box would win at 1.5.
             MakeBox("near", {0, 0, 2}, {1, 1, 1})->gameObject().SetActive(false);
             MakeBox("far", {0, 0, 6}, {1, 1, 1});
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "far",
         {0, 0, 5.5f},
         {0, 0, -1},
         5.5f},
        {"child of an inactive parent ignored",
         [] {
             GameObject* parent = GameObject::Create("parent");
             MakeBox("near", {0, 0, 2}, {1, 1, 1}, 0, &parent->transform());
             // The child's own active flag is left alone; the parent's state has to hide it.
             parent->SetActive(false);
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         nullptr,
         {},
         {},
         0},
        {"disabled collider ignored",
         [] {
             // Switches off the component while its object stays active.
             MakeSphere("near", {0, 0, 2}, 0.5f)->SetEnabled(false);
             MakeSphere("far", {0, 0, 6}, 0.5f);
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "far",
         {0, 0, 5.5f},
         {0, 0, -1},
         5.5f},
        {"nearest of two, registered far first",
         [] {
             // Registered first on purpose: a cast that stopped at the first collider it met would
             // report this one.
             MakeSphere("far", {0, 0, 6}, 0.5f);
             MakeBox("near", {0, 0, 3}, {1, 1, 1});
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "near",
         {0, 0, 2.5f},
         {0, 0, -1},
         2.5f},
        {"trigger is hit",
         [] {
             MakeBox("trigger", {0, 0, 5}, {2, 2, 2})->isTrigger = true;
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "trigger",
         {0, 0, 4},
         {0, 0, -1},
         4},
        {"miss beside",
         [] {
             MakeBox("box", {3, 0, 5}, {2, 2, 2});
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         nullptr,
         {},
         {},
         0},
        {"miss behind the origin",
         [] {
             // The line through the ray meets the ball at z -4 and -6, both behind the origin.
             MakeSphere("ball", {0, 0, -5}, 1);
         },
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         nullptr,
         {},
         {},
         0},
        {"beyond max distance",
         [] {
             // The face is at 4, just past the limit of 3.9.
             MakeBox("box", {0, 0, 5}, {2, 2, 2});
         },
         {{0, 0, 0}, {0, 0, 1}},
         3.9f,
         ~0,
         nullptr,
         {},
         {},
         0},
        {"starting inside hits at 0",
         [] {
             // With no face entered, the hit point is the origin itself and the normal is the
             // reversed ray direction.
             MakeBox("box", {0, 0, 0}, {2, 2, 2});
         },
         {{0.5f, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "box",
         {0.5f, 0, 0},
         {0, 0, -1},
         0},
        {"starting inside a sphere hits at 0",
         [] {
             // The normal again opposes the ray; it is not the outward direction from the centre,
             // which would be +Y.
             MakeSphere("ball", {0, 0, 0}, 1);
         },
         {{0, 0.5f, 0}, {1, 0, 0}},
         kInf,
         ~0,
         "ball",
         {0, 0.5f, 0},
         {-1, 0, 0},
         0},
        {"rotated box, long axis turned onto Z",
         [] {
             // After the turn the bar spans z -2 to 2 and x -0.5 to 0.5. Unturned it would reach
             // only z 0.5, and this ray at z 1.5 would miss.
             MakeBox("bar", {0, 0, 0}, {4, 1, 1})->transform().localRotation = Euler(0, 90, 0);
         },
         {{-10, 0, 1.5f}, {1, 0, 0}},
         kInf,
         ~0,
         "bar",
         {-0.5f, 0, 1.5f},
         {-1, 0, 0},
         9.5f},
        {"box turned 45 degrees, hit on its face",
         [] {
             // The ray runs square onto a face 1 from the centre. It starts 5 * sqrt(2), about
             // 7.07, away, so it travels about 6.07.
             MakeBox("box", {0, 0, 0}, {2, 2, 2})->transform().localRotation = Euler(0, 45, 0);
         },
         {{-5, 0, -5}, {1, 0, 1}},
         kInf,
         ~0,
         "box",
         {-kS, 0, -kS},
         {-kS, 0, -kS},
         5 * std::sqrt(2.f) - 1},
        {"box with centre offset under a rotated, stretched parent",
         [] {
             GameObject* parent = GameObject::Create("parent");
             parent->transform().localPosition = {0, 0, 10};
             parent->transform().localRotation = Euler(0, 90, 0);
             parent->transform().localScale = {4, 1, 1};  // local X now runs along world Z
             // The far local edge is 0.25 + 0.5 = 0.75, stretched to 3, giving z 10 - 3 = 7.
             // Ignoring the offset would give 8, ignoring the stretch 9.25.
             MakeBox("child", {0, 0, 0}, {1, 1, 1}, 0, &parent->transform())->center = {0.25f, 0,
                                                                                        0};
         },
         // Local x in [-0.25, 0.75] * 4 along world -Z from 10: world z in [7, 11].
         {{0, 0, 0}, {0, 0, 1}},
         kInf,
         ~0,
         "child",
         {0, 0, 7},
         {0, 0, -1},
         7},
        {"sphere under a scaled parent",
         [] {
             GameObject* parent = GameObject::Create("parent");
             parent->transform().localScale = {3, 3, 3};
             MakeSphere("ball", {0, 2, 0}, 0.5f, 0, &parent->transform());  // world (0,6,0) r 1.5
         },
         {{0, 0, 0}, {0, 1, 0}},
         kInf,
         ~0,
         "ball",
         {0, 4.5f, 0},
         {0, -1, 0},
         4.5f},
    };
    return cases;
}

}  // namespace

// Runs each row in its own Engine, built before the row's scene, so colliders from one row cannot
// affect the next. A failed ASSERT ends the whole test, leaving later rows unrun, while a failed
// EXPECT lets the loop go on.
TEST(Raycast, CaseTable) {
    for (const RaycastCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Engine engine;
        c.build();
        RaycastHit hit;
        bool found = Physics::Raycast(c.ray, hit, c.maxDistance, c.layerMask);
        if (!c.expectObject) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        ASSERT_NE(hit.gameObject(), nullptr);
        EXPECT_EQ(hit.gameObject()->name, c.expectObject);
        EXPECT_EQ(hit.gameObject(), &hit.collider->gameObject());
        ExpectNear(hit.point, c.point, "point");
        ExpectNear(hit.normal, c.normal, "normal");
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

// Toggles the component and then its object, casting after each change, so a stale registration
// shows at once in either direction.
TEST(Raycast, ReEnabledAndReactivatedCollidersAreSeenAgain) {
    Engine engine;
    BoxCollider* box = MakeBox("box", {0, 0, 5}, {1, 1, 1});
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    box->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->gameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    // One entry after both round trips: coming back must not register the collider twice.
    EXPECT_EQ(engine.physics().colliders().size(), 1u);
}

// The far sphere is created first, so the order must come from distance. The box on layer 4 lies
// on the ray and is dropped by the mask; the one beside spans x 4.5 to 5.5 and is missed.
TEST(Raycast, AllHitsNearestFirst) {
    Engine engine;
    MakeSphere("far", {0, 0, 9}, 0.5f);
    MakeBox("near", {0, 0, 3}, {1, 1, 1});
    MakeBox("other layer", {0, 0, 6}, {1, 1, 1}, 4);
    MakeBox("beside", {5, 0, 6}, {1, 1, 1});
    auto hits = Physics::RaycastAll({{0, 0, 0}, {0, 0, 1}}, kInf, ~(1 << 4));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->name, "near");
    EXPECT_EQ(hits[1].gameObject()->name, "far");
    EXPECT_NEAR(hits[1].distance, 8.5f, 1e-4f);
}

// The origin is inside the box, where a ray with a real direction would hit at 0, so the miss is
// due to the zero direction alone.
TEST(Raycast, ZeroDirectionHitsNothing) {
    Engine engine;
    MakeBox("box", {0, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 0}}, hit));
}
