// Vector and quaternion helpers; see Vectors.h. Arithmetic stays in float throughout.
#include "engine/math/Vectors.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Geometry on vectors and unit quaternions: lengths, angles, and steps from one value towards
// another. The 2D and 3D MoveTowards overloads share one template, while vector RotateTowards
// turns direction and length separately and falls back to MoveTowards when no turning axis can be
// relied on. Quaternion RotateTowards measures the angle first, then turns it into a fraction for
// SlerpUnclamped. Near-zero lengths and near-parallel inputs are caught by small thresholds before
// a division could blow up. No state is kept between calls.
constexpr float kNormalizeEpsilon = 1e-5f;
// Dot products of unit directions closer to +-1 than this count as parallel.
constexpr float kParallelEpsilon = 1e-6f;

// Rotates v about the unit axis by angle radians (Rodrigues).
Vector3 RotateAbout(Vector3 v, Vector3 axis, float angle) {
    float c = Mathf::Cos(angle);
    float s = Mathf::Sin(angle);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.f - c));
}

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
    // Crossing with an axis nearly parallel to v would give almost zero, so X replaces Y once v
    // leans mostly along Y.
    Vector3 other = std::fabs(v.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return Normalized(Cross(v, other));
}

// The same step in two or three dimensions.
template <class V>
V MoveTowardsAny(V current, V target, float maxDistanceDelta) {
    V d = target - current;
    float sq = SqrMagnitude(d);
    // The zero test prevents 0 / 0 below. A negative delta never snaps to the target; it moves
    // away from it.
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float dist = std::sqrt(sq);
    // From (0, 0) to (3, 4) with delta 2: dist is 5, giving (1.2, 1.6).
    return current + d / dist * maxDistanceDelta;
}

}  // namespace

float SqrMagnitude(Vector2 v) {
    return v.x * v.x + v.y * v.y;
}
float Magnitude(Vector2 v) {
    return std::sqrt(SqrMagnitude(v));
}

Vector3 Normalized(Vector3 v) {
    float len = Magnitude(v);
    if (len > kNormalizeEpsilon) return v / len;
    return Vector3(0, 0, 0);
}

Vector2 Normalized(Vector2 v) {
    float len = Magnitude(v);
    if (len > kNormalizeEpsilon) return v / len;
    return Vector2(0, 0);
}

float Distance(Vector2 a, Vector2 b) {
    return Magnitude(a - b);
}
float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.f;
    // Rounding can push the quotient just past 1, where Acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.f, 1.f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    return MoveTowardsAny(current, target, maxDistanceDelta);
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    return MoveTowardsAny(current, target, maxDistanceDelta);
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    float curLen = Magnitude(current);
    float tgtLen = Magnitude(target);
    if (curLen <= kNormalizeEpsilon || tgtLen <= kNormalizeEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3 curDir = current / curLen;
    Vector3 tgtDir = target / tgtLen;
    float dot = Dot(curDir, tgtDir);
    if (dot > 1.f - kParallelEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3 axis;
    // Opposite directions have a cross product near zero, so it cannot supply an axis; any
    // perpendicular gives a valid half turn.
    if (dot < -1.f + kParallelEpsilon) {
        axis = AnyPerpendicular(curDir);
    } else {
        axis = Normalized(Cross(curDir, tgtDir));
    }
    float angle = Mathf::Acos(Mathf::Clamp(dot, -1.f, 1.f));
    float step = Mathf::Min(maxRadiansDelta, angle);
    Vector3 dir = step >= angle ? tgtDir : RotateAbout(curDir, axis, step);
    // Length changes independently of the turn: (1, 0, 0) towards (0, 2, 0) with pi/4 and 0.5 ends
    // at 45 degrees with length 1.5.
    float len = Mathf::MoveTowards(curLen, tgtLen, maxMagnitudeDelta);
    return dir * len;
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle, hence the doubling below.
    float dot = Mathf::Min(std::fabs(glm::dot(a, b)), 1.f);
    if (dot > 1.f - 1e-6f) return 0.f;
    return Mathf::Acos(dot) * 2.f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Angle reports 0 below roughly 0.16 degrees, so such a small gap snaps to the target and the
    // division is skipped.
    if (angle == 0.f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3.
    return SlerpUnclamped(from, to, Mathf::Min(1.f, maxDegreesDelta / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.f) {  // take the shorter arc
        end = -b;
        cosTheta = -cosTheta;
    }
    Quaternion result;
    if (cosTheta > 1.f - 1e-6f) {
        // Nearly the same rotation: sin(theta) ~ 0, interpolate linearly instead.
        result = a + (end - a) * t;
    } else {
        float theta = Mathf::Acos(cosTheta);
        float s = Mathf::Sin(theta);
        // Sine weights keep the turning speed even; at theta = 60 degrees and t = 0.5 both are 0.5
        // / 0.866, about 0.577.
        result = a * (Mathf::Sin((1.f - t) * theta) / s) + end * (Mathf::Sin(t * theta) / s);
    }
    // The linear branch cuts inside the unit sphere, so the length is restored here.
    return glm::normalize(result);
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = Normalized(axis);
    // Normalized returns exact zero for a too-short axis, and AxisRotation needs a unit one.
    if (n == Vector3(0, 0, 0)) return IdentityRotation();
    return AxisRotation(degrees * Mathf::Deg2Rad, n);
}

}  // namespace engine
