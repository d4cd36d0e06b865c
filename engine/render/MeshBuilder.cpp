// The primitives of the mesh builder and the edge normals that keep outlines closed.
#include "engine/render/MeshBuilder.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// With w = 1 the matrix's translation applies. The resulting w is dropped without a divide, so `m`
// must be affine.
Vector3 Apply(const Matrix4& m, Vector3 p) {
    return Vector3(m * Vector4(p, 1));
}

float Angle(int i, int seg) {
    return 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
}

}  // namespace

// `glm::scale` multiplies on the right, so a point is scaled along its own axes first, then
// turned, and moved last.
Matrix4 Place(Vector3 pos, Vector3 scale, Vector3 eulerDeg) {
    Matrix4 m = glm::translate(Matrix4(1), pos);
    m = RotateMatrix(m, glm::radians(eulerDeg.y), Vector3(0, 1, 0));
    m = RotateMatrix(m, glm::radians(eulerDeg.x), Vector3(1, 0, 0));
    m = RotateMatrix(m, glm::radians(eulerDeg.z), Vector3(0, 0, 1));
    return glm::scale(m, scale);
}

// The cross product gives the normal, and the side of the plane `inside` lies on decides its sign,
// so callers may pass corners in either order.
void MeshBuilder::Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Vector4 paint) {
    Vector3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The cross product's length is twice the area; a sliver has no usable normal, and dividing by
    // its length could give NaN.
    if (len < 1e-9f) return;
    n /= len;
    Vector3 out = (a + b + c) / 3.f - inside;
    if (glm::dot(n, out) < 0) {
        // Swapping two corners reverses the winding, so the normal is negated with it to keep both
        // in agreement.
        std::swap(b, c);
        n = -n;
    }
    auto base = static_cast<uint32_t>(data_.vertices.size());
    // Corners are never shared between triangles, which keeps shading flat. The second `n` is a
    // provisional `edge` that Finish overwrites.
    for (Vector3 p : {a, b, c}) data_.vertices.push_back({p, n, n, paint});
    data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::TriFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 facing, Vector4 paint) {
    // Puts `inside` one `facing` behind the centroid, so the outward vector Tri computes comes out
    // as `facing`.
    Tri(a, b, c, (a + b + c) / 3.f - facing, paint);
}

void MeshBuilder::Box(const Matrix4& m, Vector4 paint) {
    Vector3 centre = Apply(m, {0, 0, 0});
    Vector3 p[8];
    // Bits 0, 1 and 2 of `i` pick the sign of x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        p[i] = Apply(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Corners run around each face's rim, so splitting along the first-to-third diagonal covers
    // it. Winding may differ between rows because Tri corrects it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) {
        Tri(p[f[0]], p[f[1]], p[f[2]], centre, paint);
        Tri(p[f[0]], p[f[2]], p[f[3]], centre, paint);
    }
}

// Shared by all builders and read when a round shape is added, so a change midway affects only
// later shapes.
static float g_detail = 1;

void MeshBuilder::SetDetail(float detail) {
    g_detail = std::clamp(detail, 0.f, 1.f);
}

float MeshBuilder::detail() {
    return g_detail;
}

// `n` cut at the current detail, never below `least` (nor above n).
static int Cuts(int n, int least) {
    // A count already at or under the floor is kept, not raised. At detail 0.25 with floor 5, 12
    // segments round to 3 and become 5, while 4 stay 4.
    if (n <= least) return n;
    return std::max(least, static_cast<int>(std::lround(static_cast<float>(n) * g_detail)));
}

void MeshBuilder::Ellipsoid(const Matrix4& m, Vector4 paint, int seg, int rings) {
    seg = Cuts(seg, 5);
    rings = Cuts(rings, 3);
    Vector3 centre = Apply(m, {0, 0, 0});
    auto at = [&](int i, int j) {
        float theta = kPi * static_cast<float>(j) / static_cast<float>(rings);
        float phi = Angle(i, seg);
        return Apply(m, {Mathf::Sin(theta) * Mathf::Cos(phi), Mathf::Cos(theta),
                         Mathf::Sin(theta) * Mathf::Sin(phi)});
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            Vector3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // At the first ring `a` and `b` are both the pole, and at the last `c` and `d` are, so
            // each end needs one triangle per segment. The default 10 by 6 gives 100 triangles.
            if (j != 0) Tri(a, b, c, centre, paint);
            if (j != rings - 1) Tri(a, c, d, centre, paint);
        }
}

void MeshBuilder::Frustum(const Matrix4& m, float r0, float r1, float h, int seg, Vector4 paint,
                          Vector4 capPaint) {
    seg = Cuts(seg, 5);
    Vector3 centre = Apply(m, {0, h * 0.5f, 0});
    Vector3 bottom = Apply(m, {0, 0, 0}), top = Apply(m, {0, h, 0});
    for (int i = 0; i < seg; ++i) {
        float a0 = Angle(i, seg), a1 = Angle(i + 1, seg);
        Vector3 b0 = Apply(m, {r0 * Mathf::Cos(a0), 0, r0 * Mathf::Sin(a0)});
        Vector3 b1 = Apply(m, {r0 * Mathf::Cos(a1), 0, r0 * Mathf::Sin(a1)});
        Vector3 t0 = Apply(m, {r1 * Mathf::Cos(a0), h, r1 * Mathf::Sin(a0)});
        Vector3 t1 = Apply(m, {r1 * Mathf::Cos(a1), h, r1 * Mathf::Sin(a1)});
        // A zero radius makes that end a point: its cap and one wall triangle would have no area,
        // and the other wall triangle closes the side.
        if (r0 > 0) {
            Tri(b0, b1, t1, centre, paint);
            Tri(bottom, b1, b0, centre, capPaint);
        }
        if (r1 > 0) {
            Tri(b0, t1, t0, centre, paint);
            Tri(top, t0, t1, centre, capPaint);
        }
    }
}

void MeshBuilder::Disc(const Matrix4& m, float r, int seg, Vector4 paint) {
    seg = Cuts(seg, 6);
    Vector3 c = Apply(m, {0, 0, 0});
    // w = 0 leaves out the translation, since this is a direction.
    Vector3 up = glm::normalize(Vector3(m * Vector4(0, 1, 0, 0)));
    for (int i = 0; i < seg; ++i) {
        float a0 = Angle(i, seg), a1 = Angle(i + 1, seg);
        TriFacing(c, Apply(m, {r * Mathf::Cos(a0), 0, r * Mathf::Sin(a0)}),
                  Apply(m, {r * Mathf::Cos(a1), 0, r * Mathf::Sin(a1)}), up, paint);
    }
}

MeshData MeshBuilder::Finish() {
    // Rounds to 1/10000 of a unit so corners computed by different routes, such as angle 0 and a
    // full turn, share a key despite float error.
    auto key = [](Vector3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                               std::lround(p.z * 1e4f));
    };
    std::map<std::tuple<long, long, long>, Vector3> sums;
    // Sums must be complete before any edge is set. Each triangle adds a unit normal whatever its
    // area, so a box face counts twice at the corners on its diagonal.
    for (auto& v : data_.vertices) sums[key(v.position)] += v.normal;
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that doesn't reach
    // it.
    if (!data_.vertices.empty()) data_.boundsMin = data_.boundsMax = data_.vertices[0].position;
    for (auto& v : data_.vertices) {
        Vector3 s = sums[key(v.position)];
        // Opposite faces can cancel to nearly zero, which has no direction, so the face's own
        // normal stands in.
        v.edge = glm::length(s) > 1e-6f ? glm::normalize(s) : v.normal;
        data_.boundsMin = glm::min(data_.boundsMin, v.position);
        data_.boundsMax = glm::max(data_.boundsMax, v.position);
    }
    return std::exchange(data_, MeshData{});
}

}  // namespace engine
