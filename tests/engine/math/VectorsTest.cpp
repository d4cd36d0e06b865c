// Vector and rotation helpers: lengths, bounded moves and turns, and the Euler/look
// conventions that transforms use.
#include "engine/math/Vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Vectors, NormalizedIsZeroForTinyVectors) {
    ExpectNear(Normalized(Vector3(3, 0, 4)), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Normalized(Vector3(1e-5f, 0, 0)), Vector3(0, 0, 0));
    EXPECT_NE(Normalized(Vector3(2e-5f, 0, 0)), Vector3(0, 0, 0));
    EXPECT_EQ(Distance(Vector3(1, 2, 3), Vector3(1, 5, 7)), 5.f);
    EXPECT_FLOAT_EQ(Angle(Vector3(1, 0, 0), Vector3(0, 0, 1)), 90.f);
    EXPECT_EQ(Angle(Vector3(0, 0, 0), Vector3(0, 0, 1)), 0.f);
}

TEST(Vectors, MoveTowardsStopsAtTarget) {
    ExpectNear(MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    EXPECT_EQ(MoveTowards(Vector3(0, 0, 0), Vector3(1, 1, 0), 5), Vector3(1, 1, 0));
}

TEST(Vectors, RotateTowardsTurnsByAtMostTheStep) {
    Vector3 cur(1, 0, 0), tgt(0, 0, 2);
    // A quarter turn apart; a step of 0.5 rad leaves the length alone when maxMag is 0.
    Vector3 r = RotateTowards(cur, tgt, 0.5f, 0);
    EXPECT_NEAR(Magnitude(r), 1.f, 1e-5f);
    EXPECT_NEAR(Angle(cur, r) * Mathf::Deg2Rad, 0.5f, 1e-4f);
    EXPECT_NEAR(r.y, 0.f, 1e-6f);  // stays in the plane of the two vectors
    EXPECT_GT(r.z, 0.f);
    // Enough step reaches the direction; the length moves by at most maxMag.
    ExpectNear(RotateTowards(cur, tgt, 10, 0.25f), Vector3(0, 0, 1.25f));
    ExpectNear(RotateTowards(cur, tgt, 10, 10), tgt);
}

TEST(Vectors, RotateTowardsEdgeDirections) {
    // Parallel: moves straight like MoveTowards.
    ExpectNear(RotateTowards(Vector3(0, 0, 1), Vector3(0, 0, 5), 1, 2), Vector3(0, 0, 3));
    // Opposite: still turns by the step (a unit facing away turns round), length kept.
    Vector3 r = RotateTowards(Vector3(0, 0, 1), Vector3(0, 0, -1), 0.5f, 0);
    EXPECT_NEAR(Magnitude(r), 1.f, 1e-5f);
    EXPECT_NEAR(Angle(Vector3(0, 0, 1), r) * Mathf::Deg2Rad, 0.5f, 1e-4f);
    // A zero current moves straight.
    ExpectNear(RotateTowards(Vector3(0, 0, 0), Vector3(0, 0, 3), 1, 1), Vector3(0, 0, 1));
}

TEST(Vectors, QuaternionRotateTowardsAndSlerp) {
    Quaternion a = IdentityRotation();
    Quaternion b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(a, b), 90.f, 1e-3f);
    EXPECT_NEAR(Angle(a, RotateTowards(a, b, 30)), 30.f, 1e-3f);
    EXPECT_NEAR(Angle(RotateTowards(a, b, 200), b), 0.f, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Euler(0, 45, 0)), 0.f, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, b, 3.f), b), 0.f, 1e-3f);  // t clamped
    // Shorter arc: -b is the same rotation as b.
    EXPECT_NEAR(Angle(Slerp(a, -b, 0.5f), Euler(0, 45, 0)), 0.f, 1e-2f);
}

TEST(Vectors, LookRotationMapsForwardAndUp) {
    EXPECT_EQ(LookRotation(Vector3(0, 0, 0)), IdentityRotation());
    const Vector3 forwards[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, -2, 3}, {0, 1, 0}};
    for (Vector3 f : forwards) {
        Quaternion q = LookRotation(f);
        ExpectNear(q * Vector3(0, 0, 1), Normalized(f));
        Vector3 up = q * Vector3(0, 1, 0);
        EXPECT_NEAR(Dot(up, Normalized(f)), 0.f, 1e-5f);
        if (std::abs(Normalized(f).y) < 0.99f) {
            EXPECT_GT(up.y, 0.f);  // +Y stays up-ish
        }
    }
    // Looking back along -Z with world up is a half turn about Y.
    EXPECT_NEAR(Angle(LookRotation(Vector3(0, 0, -1)), Euler(0, 180, 0)), 0.f, 1e-3f);
}

TEST(Vectors, EulerOrderIsZThenXThenY) {
    Quaternion q = Euler(30, 40, 50);
    Quaternion manual = AngleAxis(40, Vector3(0, 1, 0)) * AngleAxis(30, Vector3(1, 0, 0)) *
                        AngleAxis(50, Vector3(0, 0, 1));
    EXPECT_NEAR(Angle(q, manual), 0.f, 1e-3f);
    // 90 about Y turns +Z to +X; 90 about X turns +Z to -Y.
    ExpectNear(Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    ExpectNear(Euler(90, 0, 0) * Vector3(0, 0, 1), Vector3(0, -1, 0));
}

TEST(Vectors, EulerAnglesInvertsEuler) {
    const Vector3 cases[] = {{0, 0, 0},   {30, 40, 50},  {47.8f, 180, 0}, {350, 10, 200},
                             {0, 270, 0}, {89.9f, 0, 0}, {0, 0, 359.5f},  {300, 100, 20}};
    for (Vector3 e : cases) {
        Vector3 back = EulerAngles(Euler(e.x, e.y, e.z));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        // Same rotation, and the same angles where the triple is canonical.
        EXPECT_NEAR(Angle(Euler(back.x, back.y, back.z), Euler(e.x, e.y, e.z)), 0.f, 1e-2f)
            << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(EulerAngles(Euler(30, 40, 50)), Vector3(30, 40, 50), 1e-3f);
    ExpectNear(EulerAngles(Euler(-10, -20, -30)), Vector3(350, 340, 330), 1e-3f);
    // Tiny negative angles must not come back as 360.
    Vector3 tiny = EulerAngles(Euler(0, -1e-6f, 0));
    EXPECT_LT(tiny.y, 360.f);
    // Straight up (gimbal lock) still gives the same rotation.
    Vector3 g = EulerAngles(Euler(90, 30, 20));
    EXPECT_NEAR(Angle(Euler(g.x, g.y, g.z), Euler(90, 30, 20)), 0.f, 5e-2f);
}

// The matrix and quaternion forms of one axis rotation agree, turn as Euler does (+Z to +X
// about Y), and the projection puts the frustum's edges on the unit cube's faces.
TEST(Vectors, AxisRotationsAndPerspectiveMeetTheirDefinitions) {
    const Matrix4 base = glm::translate(Matrix4(1), Vector3(1, 2, 3));
    const Vector3 axes[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, -2, 0.5f}};
    for (Vector3 axis : axes) {
        for (float degrees : {-170.f, -30.f, 0.f, 45.f, 90.f, 250.f}) {
            float radians = degrees * Mathf::Deg2Rad;
            Vector3 v(0.3f, -0.7f, 1.9f);
            Vector4 byMatrix = RotateMatrix(base, radians, axis) * Vector4(v, 1);
            Vector3 byQuaternion = AxisRotation(radians, Normalized(axis)) * v + Vector3(1, 2, 3);
            ExpectNear(Vector3(byMatrix), byQuaternion);
        }
    }
    ExpectNear(
        Vector3(RotateMatrix(Matrix4(1), Mathf::PI / 2, Vector3(0, 1, 0)) * Vector4(0, 0, 1, 0)),
        Vector3(1, 0, 0));

    const float fov = 60 * Mathf::Deg2Rad, aspect = 0.5f, zNear = 0.3f, zFar = 50;
    Matrix4 p = PerspectiveLH(fov, aspect, zNear, zFar);
    auto ndc = [&](Vector3 v) {
        Vector4 c = p * Vector4(v, 1);
        return Vector3(c) / c.w;
    };
    float d = 7, top = d * std::tan(fov / 2);
    ExpectNear(ndc({0, top, d}), {0, 1, ndc({0, 0, d}).z});
    ExpectNear(ndc({top * aspect, 0, d}), {1, 0, ndc({0, 0, d}).z});
    EXPECT_NEAR(ndc({0, 0, zNear}).z, -1, 1e-5f);
    EXPECT_NEAR(ndc({0, 0, zFar}).z, 1, 1e-5f);
}

}  // namespace
}  // namespace engine
