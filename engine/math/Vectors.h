// Vector and quaternion helpers in single precision: lengths, directions, angles and the
// bounded steps (MoveTowards, RotateTowards) that units use to run and turn each physics step.
#pragma once

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

// Inline: units measure distances to every opponent each physics step.
inline float SqrMagnitude(Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
inline float Magnitude(Vector3 v) {
    return std::sqrt(SqrMagnitude(v));
}
float Magnitude(Vector2 v);
float SqrMagnitude(Vector2 v);
// Unit vector along v, or the zero vector when |v| <= 1e-5.
Vector3 Normalized(Vector3 v);
Vector2 Normalized(Vector2 v);
inline float Distance(Vector3 a, Vector3 b) {
    return Magnitude(a - b);
}
float Distance(Vector2 a, Vector2 b);
float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);
// Unsigned angle between the two directions in degrees, 0 when either is (nearly) zero.
float Angle(Vector3 from, Vector3 to);

// Moves current straight towards target by at most maxDistanceDelta.
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector2 Lerp(Vector2 a, Vector2 b, float t);

// Turns the direction of current towards target by at most maxRadiansDelta (about
// cross(current, target)) and moves its length towards target's by at most maxMagnitudeDelta.
// Nearly parallel vectors (or a zero one) move straight, as MoveTowards; opposite vectors
// turn about an axis perpendicular to current, so a unit facing away still turns round.
Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                      float maxMagnitudeDelta);

// Angle in degrees between two rotations (the smaller way round).
float Angle(const Quaternion& a, const Quaternion& b);
// Rotates from towards to by at most maxDegreesDelta.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion AngleAxis(float degrees, Vector3 axis);

}  // namespace engine
