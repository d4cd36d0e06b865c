// The procedural mesh library: primitives (box, ellipsoid, frustum, disc) placed by a matrix,
// and the models built from them. Dinosaurs change silhouette with their level (head, tail,
// spikes, horns, plates, neck, frill, crown); warriors change weapon and armour.
#include "render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr float kPi = 3.14159265f;

// Paint is a colour with a tag in the fourth component: 0 here, 1 for Main, 2 for Accent. The tag
// is not an alpha; it travels with every vertex beside its colour.
Vector4 Fixed(float r, float g, float b) {
    return {r, g, b, 0};
}
Vector4 Main(Vector3 c) {
    return {c, 1};
}
Vector4 Accent(Vector3 c) {
    return {c, 2};
}

// Applied to a point, the order is scale, then rotation about z, x and y, then translation, so
// scales follow the part's own axes. A pitch of 90 turns +Y to +Z, which is how upright frustums
// become barrels; a pitch of -90 would point them backwards.
Matrix4 Place(Vector3 pos, Vector3 scale = {1, 1, 1}, Vector3 eulerDeg = {0, 0, 0}) {
    Matrix4 m = glm::translate(Matrix4(1), pos);
    m = glm::rotate(m, glm::radians(eulerDeg.y), Vector3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDeg.x), Vector3(1, 0, 0));
    m = glm::rotate(m, glm::radians(eulerDeg.z), Vector3(0, 0, 1));
    return glm::scale(m, scale);
}

Vector3 Apply(const Matrix4& m, Vector3 p) {
    // The 1 in w makes the translation count; Disc uses 0 there for a pure direction.
    return Vector3(m * Vector4(p, 1));
}

// Collects flat triangles from the primitives below. Each triangle passes through Tri, so winding
// and normals are settled in one place, and Finish closes the mesh once.
class Builder {
public:
    MeshData data;

    // A flat triangle turned so that its face looks away from `inside`.
    void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Vector4 paint) {
        // The cross product gives the face direction and twice the area; slivers of almost no area
        // are dropped before the division below.
        Vector3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        // From the inside point to the triangle's middle. This works for convex parts whose
        // `inside` lies within them, whatever order the corners are given in.
        Vector3 out = (a + b + c) / 3.f - inside;
        if (glm::dot(n, out) < 0) {
            // Swapping two corners reverses the winding, so it stays in step with the flipped
            // normal.
            std::swap(b, c);
            n = -n;
        }
        auto base = static_cast<uint32_t>(data.vertices.size());
        // Corners are not shared between triangles, which keeps the shading flat. The second copy
        // of the normal is a placeholder that Finish replaces.
        for (Vector3 p : {a, b, c}) data.vertices.push_back({p, n, n, paint});
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2});
    }
    // A flat triangle facing along `facing`.
    void TriFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 facing, Vector4 paint) {
        // Puts the inside point one `facing` behind the triangle's middle, so the outward
        // direction in Tri is exactly `facing`.
        Tri(a, b, c, (a + b + c) / 3.f - facing, paint);
    }

    // A cube of edge 1 around the origin, so a scale in Place is the full size of the box, where
    // for Ellipsoid it is the radius.
    void Box(const Matrix4& m, Vector4 paint) {
        Vector3 centre = Apply(m, {0, 0, 0});
        Vector3 p[8];
        for (int i = 0; i < 8; ++i)
            p[i] =
                Apply(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        // Bits 0, 1 and 2 of a corner's index choose the upper x, y and z: corner 5 is +x, -y, +z.
        // Each row walks around its face, so the two triangles split it along a diagonal; the
        // direction of the walk does not matter.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (auto& f : faces) {
            Tri(p[f[0]], p[f[1]], p[f[2]], centre, paint);
            Tri(p[f[0]], p[f[2]], p[f[3]], centre, paint);
        }
    }

    // A unit sphere through `m`: `seg` around, `rings` from pole to pole.
    void Ellipsoid(const Matrix4& m, Vector4 paint, int seg = 10, int rings = 6) {
        // Taken through the matrix, so it stays inside the shape however the part is moved or
        // stretched.
        Vector3 centre = Apply(m, {0, 0, 0});
        auto at = [&](int i, int j) {
            // Theta runs from the +Y pole at j = 0 to the -Y pole at j = `rings`; phi goes once
            // around.
            float theta = kPi * static_cast<float>(j) / static_cast<float>(rings);
            float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
            return Apply(m, {std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi)});
        };
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < seg; ++i) {
                Vector3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                // At the poles two corners of the quad coincide, so one of its triangles has no
                // area and is left out. Ten segments and six rings give 10 * (12 - 2) = 100
                // triangles.
                if (j != 0) Tri(a, b, c, centre, paint);
                if (j != rings - 1) Tri(a, c, d, centre, paint);
            }
    }

    // A frustum along +Y from radius r0 at 0 to r1 at h, through `m`.
    void Frustum(const Matrix4& m, float r0, float r1, float h, int seg, Vector4 paint,
                 Vector4 capPaint) {
        // Halfway up the axis, which is inside for a cone as well as for a cylinder.
        Vector3 centre = Apply(m, {0, h * 0.5f, 0});
        Vector3 bottom = Apply(m, {0, 0, 0}), top = Apply(m, {0, h, 0});
        for (int i = 0; i < seg; ++i) {
            float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
            float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
            Vector3 b0 = Apply(m, {r0 * std::cos(a0), 0, r0 * std::sin(a0)});
            Vector3 b1 = Apply(m, {r0 * std::cos(a1), 0, r0 * std::sin(a1)});
            Vector3 t0 = Apply(m, {r1 * std::cos(a0), h, r1 * std::sin(a0)});
            Vector3 t1 = Apply(m, {r1 * std::cos(a1), h, r1 * std::sin(a1)});
            // A radius of 0 turns that end into a point: its cap and one triangle of each side
            // quad would be empty. A six-sided cone comes to 6 side and 6 cap triangles.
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
    void Frustum(const Matrix4& m, float r0, float r1, float h, int seg, Vector4 paint) {
        Frustum(m, r0, r1, h, seg, paint, paint);
    }

    // A flat disc of radius r facing +Y through `m` (one-sided).
    void Disc(const Matrix4& m, float r, int seg, Vector4 paint) {
        Vector3 c = Apply(m, {0, 0, 0});
        // Only its side of the disc matters, since Tri works the normal out from the corners; w =
        // 0 keeps the translation out.
        Vector3 up = glm::normalize(Vector3(m * Vector4(0, 1, 0, 0)));
        for (int i = 0; i < seg; ++i) {
            float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
            float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
            TriFacing(c, Apply(m, {r * std::cos(a0), 0, r * std::sin(a0)}),
                      Apply(m, {r * std::cos(a1), 0, r * std::sin(a1)}), up, paint);
        }
    }

    // Edge normals and bounds, once every part is in.
    MeshData Finish() {
        // Rounds to a ten-thousandth of a unit, so corners worked out separately still meet:
        // 0.50001 and 0.49999 both become 5000.
        auto key = [](Vector3 p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                   std::lround(p.z * 1e4f));
        };
        std::map<std::tuple<long, long, long>, Vector3> sums;
        // Adds up the normals of all triangles that touch a point, even across parts. The flat
        // normal stays for shading, and the averaged one goes to `edge`, so corners that share a
        // position share one direction.
        for (auto& v : data.vertices) sums[key(v.position)] += v.normal;
        // Starting from a real vertex keeps the origin out of the bounds; an empty mesh keeps its
        // default bounds.
        if (!data.vertices.empty()) data.boundsMin = data.boundsMax = data.vertices[0].position;
        for (auto& v : data.vertices) {
            Vector3 s = sums[key(v.position)];
            // Opposing normals can cancel out, and normalising that sum would divide by almost
            // zero.
            v.edge = glm::length(s) > 1e-6f ? glm::normalize(s) : v.normal;
            data.boundsMin = glm::min(data.boundsMin, v.position);
            data.boundsMax = glm::max(data.boundsMax, v.position);
        }
        // `data` is a member, so it must be moved explicitly to avoid a copy. The builder is spent
        // afterwards.
        return std::move(data);
    }
};

// Indexed by level - 1, shared by dinosaurs, warriors and LevelColor.
const Vector3 kLevelColors[10] = {
    {0.50f, 0.85f, 0.30f}, {0.25f, 0.80f, 0.72f}, {0.35f, 0.60f, 0.98f}, {0.68f, 0.48f, 0.95f},
    {0.98f, 0.52f, 0.75f}, {0.95f, 0.36f, 0.30f}, {1.00f, 0.62f, 0.18f}, {0.98f, 0.84f, 0.22f},
    {0.40f, 0.42f, 0.58f}, {0.96f, 0.74f, 0.16f},
};

// Keeps the table lookups in range: level 0 acts as 1 and 99 as 10.
int ClampLevel(int level) {
    return std::clamp(level, 1, 10);
}

// Eyes on both sides of a head at `c` of radius r (white, dark pupil, a tiny shine).
void Eyes(Builder& b, Vector3 c, float r, float spread, float forward) {
    for (float side : {-1.f, 1.f}) {
        // Offsets are fractions of the head radius, so the eyes keep their place on heads of any
        // size.
        Vector3 e = c + Vector3(side * spread * r, 0.25f * r, forward * r);
        b.Ellipsoid(Place(e, Vector3(0.32f * r)), Fixed(1, 1, 1), 8, 5);
        // The pupil sits 0.22 r ahead with radius 0.18 r, so it reaches 0.40 r and shows through
        // the white, which ends at 0.32 r.
        Vector3 p = e + Vector3(side * 0.06f * r, 0.02f * r, 0.22f * r);
        b.Ellipsoid(Place(p, Vector3(0.18f * r)), Fixed(0.08f, 0.08f, 0.12f), 6, 4);
    }
}

// The defaults describe a plain four-legged animal, so each table row names just what differs.
struct DinoShape {
    float head = 1;       // head size
    float tail = 0.5f;    // tail length
    int spikes = 0;       // back spikes
    int horns = 0;        // 1 nose horn, 3 with brow horns
    bool plates = false;  // tall back plates
    bool frill = false;   // neck shield
    float neck = 0;       // long neck height
    bool biped = false;   // stands on two legs with small arms
    bool teeth = false;
    bool crown = false;
};

// Row i is level i + 1. Designated initialisers have to follow the order of the fields in
// DinoShape.
const DinoShape kDinos[10] = {
    {.head = 1.25f, .tail = 0.30f},
    {.head = 1.10f, .tail = 0.55f, .spikes = 3},
    {.head = 1.00f, .tail = 0.60f, .spikes = 5, .horns = 1},
    {.head = 1.15f, .tail = 0.75f, .biped = true, .teeth = true},
    {.head = 1.00f, .tail = 0.55f, .horns = 3, .frill = true},
    {.head = 0.95f, .tail = 0.80f, .spikes = 3, .plates = true},
    {.head = 0.85f, .tail = 0.95f, .neck = 0.55f},
    {.head = 1.35f, .tail = 0.85f, .spikes = 4, .biped = true, .teeth = true},
    {.head = 1.10f, .tail = 0.80f, .spikes = 6, .horns = 3, .plates = true, .frill = true},
    {.head = 1.45f,
     .tail = 0.95f,
     .spikes = 6,
     .horns = 3,
     .biped = true,
     .teeth = true,
     .crown = true},
};

// Builds the animal facing +Z with its feet at y 0, part by part from `body`, and applies the size
// of the level at the very end. All measurements before that are unscaled.
MeshData Dino(int level) {
    level = ClampLevel(level);
    const DinoShape& s = kDinos[level - 1];
    Vector3 main = kLevelColors[level - 1];
    Vector3 belly = glm::mix(main, Vector3(1, 0.97f, 0.82f), 0.65f);
    // By default the accent is the main colour taken 55% towards white; levels 9 and 10 have their
    // own.
    Vector3 accent = level == 10 ? Vector3(0.62f, 0.35f, 0.95f) : glm::mix(main, Vector3(1), 0.55f);
    if (level == 9) accent = {0.95f, 0.55f, 0.25f};
    Builder b;
    // Runs from 0.885 at level 1 to 1.2 at level 10.
    float k = 0.85f + 0.035f * static_cast<float>(level);  // higher levels stand bigger

    float legH = s.biped ? 0.32f : 0.22f;
    // The body's centre: 0.60 up for two legs, 0.50 for four.
    float bodyY = legH + 0.28f;
    float bodyLen = s.biped ? 0.42f : 0.52f;
    Vector3 bodyScale = s.biped ? Vector3(0.38f, 0.40f, bodyLen) : Vector3(0.42f, 0.33f, bodyLen);
    Vector3 body = {0, bodyY, 0};
    // The -15 degree pitch lifts the chest of an upright animal.
    b.Ellipsoid(Place(body, bodyScale, {s.biped ? -15.f : 0.f, 0, 0}), Main(main));
    // The belly is smaller but lower and further forward, so it breaks through the underside: on
    // four legs it reaches 0.344 below the centre against the body's 0.33.
    b.Ellipsoid(Place(body + Vector3(0, -0.08f, 0.05f), bodyScale * Vector3(0.82f, 0.8f, 0.85f),
                      {s.biped ? -15.f : 0.f, 0, 0}),
                Accent(belly));

    // Legs: four stumps, or two thick legs and little arms.
    if (s.biped) {
        for (float x : {-0.2f, 0.2f}) {
            // Legs are longer than legH so that their tops end inside the body and leave no gap.
            b.Frustum(Place({x, 0, -0.08f}), 0.13f, 0.15f, legH + 0.12f, 7, Main(main * 0.9f));
            b.Ellipsoid(Place({x, 0.04f, 0.0f}, {0.12f, 0.06f, 0.16f}), Main(main * 0.8f), 7, 4);
            // A pitch of 70 points the arms forwards and slightly up.
            b.Frustum(Place({x * 0.9f, bodyY + 0.08f, 0.32f}, {1, 1, 1}, {70, 0, 0}), 0.05f, 0.035f,
                      0.18f, 5, Main(main));
        }
    } else {
        for (float x : {-0.24f, 0.24f})
            for (float z : {-0.26f, 0.26f})
                b.Frustum(Place({x, 0, z}), 0.1f, 0.12f, legH + 0.14f, 7, Main(main * 0.9f));
    }

    // Tail: a cone out of the back, drooping a little.
    float tailLen = s.tail * 1.2f;
    // -90 would be straight back, and the further 10 degrees give the droop. The base starts at
    // three quarters of the body's half length, where the body hides it.
    b.Frustum(Place(body + Vector3(0, 0.02f, -bodyLen * 0.75f), {1, 1, 1}, {-100, 0, 0}), 0.2f,
              0.02f, tailLen, 8, Main(main));

    // Neck and head.
    float headR = 0.27f * s.head;
    Vector3 neckBase = body + Vector3(0, bodyScale.y * 0.6f, bodyLen * 0.7f);
    // The head moves up with the neck and forward with its own radius, so a big head does not sink
    // into the chest.
    Vector3 head = neckBase + Vector3(0, 0.12f + s.neck, 0.12f + headR * 0.4f);
    // Short-necked animals need no neck part. The extra 0.15 of length carries the long neck into
    // the head.
    if (s.neck > 0)
        b.Frustum(Place(neckBase, {1, 1, 1}, {20, 0, 0}), 0.14f, 0.1f, s.neck + 0.15f, 8,
                  Main(main));
    b.Ellipsoid(Place(head, Vector3(1.0f, 0.9f, 1.05f) * headR), Main(main));
    // The snout, and the teeth and nose horn hung on it, are placed in head radii and so follow
    // its size.
    Vector3 snout = head + Vector3(0, -0.25f * headR, 0.75f * headR);
    b.Ellipsoid(Place(snout, Vector3(0.75f, 0.55f, 0.7f) * headR), Main(main * 1.05f));
    Eyes(b, head, headR, 0.55f, 0.55f);
    // Turning the cones by 180 degrees makes the teeth point down.
    if (s.teeth)
        for (float x : {-0.35f, -0.12f, 0.12f, 0.35f})
            b.Frustum(Place(snout + Vector3(x * headR, -0.3f * headR, 0.35f * headR), {1, 1, 1},
                            {180, 0, 0}),
                      0.025f * s.head, 0, 0.07f * s.head, 4, Fixed(1, 1, 0.95f));
    // The tests add up: a count of 3 gets this nose horn and the two brow horns below.
    if (s.horns >= 1)
        b.Frustum(Place(snout + Vector3(0, 0.35f * headR, 0.2f * headR), {1, 1, 1}, {35, 0, 0}),
                  0.06f, 0, 0.22f, 6, Fixed(1, 0.96f, 0.85f));
    // The roll takes the sign of the side, so each horn leans outwards by 18 degrees.
    if (s.horns >= 3)
        for (float x : {-0.45f, 0.45f})
            b.Frustum(Place(head + Vector3(x * headR, 0.7f * headR, 0.2f * headR), {1, 1, 1},
                            {45, 0, x * -40.f}),
                      0.05f, 0, 0.3f, 6, Fixed(1, 0.96f, 0.85f));
    // A thin, wide plate behind the head, tilted so that its upper face looks backwards.
    if (s.frill)
        b.Frustum(Place(head + Vector3(0, 0.3f * headR, -0.55f * headR), {1, 1, 1}, {-70, 0, 0}),
                  headR * 1.5f, headR * 1.3f, 0.06f, 12, Accent(accent));
    if (s.crown) {
        Vector3 top = head + Vector3(0, 0.8f * headR, -0.05f);
        b.Frustum(Place(top), 0.16f, 0.18f, 0.1f, 8, Fixed(1, 0.82f, 0.15f));
        // Five points, 72 degrees apart, standing on the band's upper rim.
        for (int i = 0; i < 5; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 5;
            b.Frustum(Place(top + Vector3(0.15f * std::cos(a), 0.1f, 0.15f * std::sin(a))), 0.04f,
                      0, 0.1f, 4, Fixed(1, 0.82f, 0.15f));
        }
    }

    // Back ridge: spikes and plates from the shoulders to the tail.
    float top = bodyY + bodyScale.y * 0.92f;
    for (int i = 0; i < s.spikes; ++i) {
        // Runs from 0 at the shoulders to 1 at the tail; a single spike sits in the middle, where
        // the formula would divide by zero.
        float t = s.spikes == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(s.spikes - 1);
        float z = bodyLen * (0.55f - 1.25f * t);
        // The height follows a parabola that peaks at t = 0.35, imitating the curve of the back:
        // at t = 1 the spike is about 0.15 lower than at the peak.
        float y = top - 0.09f * (t - 0.35f) * (t - 0.35f) * 4 - 0.02f;
        b.Frustum(Place({0, y, z}, {1, 1, 1}, {-20, 0, 0}), 0.07f, 0, 0.2f, 5, Accent(accent));
    }
    // Four thin pyramids in a row from front to back, squeezed to 0.35 across and shifted left and
    // right in turn.
    if (s.plates)
        for (int i = 0; i < 4; ++i) {
            float z = bodyLen * (0.45f - 0.35f * static_cast<float>(i));
            float side = (i % 2) ? 0.06f : -0.06f;
            b.Frustum(Place({side, top - 0.04f, z}, {0.35f, 1, 1}), 0.16f, 0.0f, 0.3f, 4,
                      Accent(accent));
        }

    MeshData m = b.Finish();
    // Scaling after Finish is fine because it is uniform: normals and edges keep their directions.
    // The bounds are already computed, so they have to be scaled as well.
    for (auto& v : m.vertices) v.position *= k;
    m.boundsMin *= k;
    m.boundsMax *= k;
    return m;
}

// Works like Dino: built facing +Z from feet at y 0, then scaled, here from 0.88 at level 1 to
// 1.15 at level 10.
MeshData Warrior(int level) {
    level = ClampLevel(level);
    Vector3 cloth = kLevelColors[level - 1];
    Vector3 metal = level >= 9 ? Vector3(1, 0.8f, 0.2f) : Vector3(0.78f, 0.82f, 0.9f);
    Vector4 skin = Fixed(1, 0.8f, 0.62f);
    Vector4 wood = Fixed(0.62f, 0.4f, 0.22f);
    Vector4 dark = Fixed(0.25f, 0.25f, 0.3f);
    Vector4 glow = Fixed(0.55f, 0.95f, 1.0f);
    Vector4 gold = Fixed(1, 0.82f, 0.15f);
    Builder b;
    float k = 0.85f + 0.03f * static_cast<float>(level);

    // Legs, torso, arms, head.
    for (float x : {-0.11f, 0.11f}) {
        b.Frustum(Place({x, 0, 0}), 0.08f, 0.08f, 0.28f, 6, Main(cloth * 0.6f));
        b.Ellipsoid(Place({x, 0.03f, 0.04f}, {0.08f, 0.05f, 0.11f}), Fixed(0.45f, 0.3f, 0.2f), 6,
                    4);
    }
    // Starts at 0.25, below the tops of the legs at 0.28, so the parts overlap.
    b.Frustum(Place({0, 0.25f, 0}), 0.24f, 0.19f, 0.38f, 8, Main(cloth));
    b.Ellipsoid(Place({0, 0.3f, 0}, {0.245f, 0.08f, 0.245f}), Fixed(0.5f, 0.32f, 0.2f), 8, 4);
    // With radius 0.21 the chin lies at 0.63, exactly where the torso ends.
    Vector3 head = {0, 0.84f, 0.02f};
    float hr = 0.21f;
    b.Ellipsoid(Place(head, Vector3(hr)), skin);
    // The eyes sit further forward than a dinosaur's, as there is no snout in front of them.
    Eyes(b, head, hr, 0.4f, 0.8f);
    for (float x : {-1.f, 1.f}) {
        b.Frustum(Place({x * 0.22f, 0.58f, 0.02f}, {1, 1, 1}, {-60, 0, x * 20}), 0.06f, 0.05f,
                  0.24f, 6, Main(cloth * 0.9f));
        b.Ellipsoid(Place({x * 0.27f, 0.5f, 0.22f}, Vector3(0.06f)), skin, 6, 4);
    }

    // Armour grows with level.
    if (level == 2)
        b.Frustum(Place(head + Vector3(0, 0.08f, 0)), hr * 1.02f, hr * 0.98f, 0.06f, 10,
                  Fixed(0.95f, 0.25f, 0.25f));
    // Tests with == are items that later levels replace, such as this cap; tests with >= are kept
    // from then on. Level 7 therefore wears the helmet, shoulder pieces, plume and breastplate
    // together.
    if (level == 3)
        b.Ellipsoid(Place(head + Vector3(0, 0.06f, -0.01f), {hr * 1.06f, hr * 0.7f, hr * 1.06f}),
                    Fixed(0.6f, 0.4f, 0.25f), 10, 5);
    if (level >= 4)
        b.Ellipsoid(Place(head + Vector3(0, 0.05f, -0.02f), {hr * 1.12f, hr * 0.8f, hr * 1.12f}),
                    Accent(metal), 10, 5);
    if (level >= 5)
        for (float x : {-0.23f, 0.23f})
            b.Ellipsoid(Place({x, 0.62f, 0}, {0.11f, 0.07f, 0.12f}), Accent(metal), 8, 4);
    if (level == 6 || level == 7)
        b.Frustum(Place(head + Vector3(0, hr * 0.75f, -0.02f), {0.4f, 1, 1}, {-15, 0, 0}), 0.06f,
                  0.02f, 0.22f, 6, Fixed(0.95f, 0.2f, 0.3f));
    // Slightly wider than the torso and moved 0.03 forward, so it shows at the front and sinks
    // into the back.
    if (level >= 7) b.Frustum(Place({0, 0.34f, 0.03f}), 0.235f, 0.2f, 0.26f, 8, Accent(metal));
    if (level == 8)
        for (float x : {-1.f, 1.f})
            b.Frustum(
                Place(head + Vector3(x * hr * 0.8f, hr * 0.4f, 0), {1, 1, 1}, {0, 0, -x * 60}),
                0.05f, 0, 0.2f, 6, Fixed(1, 0.96f, 0.85f));
    if (level >= 9)
        b.Box(Place({0, 0.4f, -0.2f}, {0.36f, 0.46f, 0.03f}, {-8, 0, 0}),
              Fixed(0.85f, 0.15f, 0.2f));
    if (level == 10) {
        Vector3 top = head + Vector3(0, hr * 0.8f, 0);
        b.Frustum(Place(top), 0.14f, 0.16f, 0.08f, 8, gold);
        for (int i = 0; i < 5; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 5;
            b.Frustum(Place(top + Vector3(0.13f * std::cos(a), 0.08f, 0.13f * std::sin(a))), 0.035f,
                      0, 0.09f, 4, gold);
        }
    }

    // The weapon, held in the right hand and aimed forward (+Z).
    Vector3 hand = {0.27f, 0.5f, 0.22f};
    // No default is needed: the level is clamped to 1 to 10 and each value has a case.
    switch (level) {
        case 1:  // slingshot
            b.Frustum(Place(hand + Vector3(0, -0.1f, 0)), 0.02f, 0.02f, 0.22f, 5, wood);
            for (float x : {-1.f, 1.f})
                b.Frustum(Place(hand + Vector3(0, 0.12f, 0), {1, 1, 1}, {0, 0, x * 30}), 0.018f,
                          0.018f, 0.1f, 5, wood);
            break;
        case 2:
        case 3: {  // bow
            // The two limbs pitch to 25 and 155 degrees, mirror images that lean forward. Each tip
            // is about 0.9 of the limb's length above or below the grip, hence the string's offset
            // of 0.9 and length of 1.8.
            float len = level == 2 ? 0.2f : 0.3f;
            for (float s : {-1.f, 1.f})
                b.Frustum(
                    Place(hand + Vector3(0, 0, 0.04f), {1, 1, 1}, {s > 0 ? 25.f : 155.f, 0, 0}),
                    0.02f, 0.015f, len, 5, wood);
            b.Frustum(Place(hand + Vector3(0, -len * 0.9f, -0.06f)), 0.005f, 0.005f, len * 1.8f, 3,
                      Fixed(1, 1, 1));
            break;
        }
        case 4:
        case 8:  // crossbow, twin on level 8
            b.Box(Place(hand + Vector3(0, 0, 0.1f), {0.06f, 0.06f, 0.34f}), wood);
            // The second bow of level 8 sits 0.1 behind the first.
            for (int i = 0; i < (level == 8 ? 2 : 1); ++i)
                b.Box(Place(hand + Vector3(0, 0.02f, 0.22f - 0.1f * static_cast<float>(i)),
                            {0.4f, 0.03f, 0.04f}),
                      dark);
            break;
        case 5:  // wand
            b.Frustum(Place(hand + Vector3(0, -0.05f, 0), {1, 1, 1}, {40, 0, 0}), 0.02f, 0.015f,
                      0.3f, 5, wood);
            // Placed at the tip: a length of 0.3 at 40 degrees ends about 0.18 above and 0.19
            // ahead of the hand.
            b.Ellipsoid(Place(hand + Vector3(0, 0.18f, 0.2f), Vector3(0.07f)), glow, 8, 5);
            break;
        case 6:  // long gun
            b.Frustum(Place(hand + Vector3(0, 0, -0.1f), {1, 1, 1}, {90, 0, 0}), 0.035f, 0.03f,
                      0.6f, 6, dark);
            b.Box(Place(hand + Vector3(0, -0.03f, -0.08f), {0.06f, 0.09f, 0.2f}), wood);
            break;
        case 7:
        case 10: {  // staff and crystal
            // Stands beside the hand from 0.05 to 1.0. The crystal's centre is at 1.1 and its
            // lower point at 0.96, so it grips the shaft.
            Vector3 staff = {0.3f, 0.05f, 0.22f};
            b.Frustum(Place(staff), 0.025f, 0.025f, 0.95f, 6, level == 10 ? gold : wood);
            Vector4 gem = level == 10 ? Fixed(1, 0.45f, 0.85f) : glow;
            b.Ellipsoid(Place(staff + Vector3(0, 1.05f, 0), {0.09f, 0.14f, 0.09f}), gem, 6, 3);
            break;
        }
        case 9:  // shoulder cannon
            b.Frustum(Place({0.22f, 0.72f, -0.2f}, {1, 1, 1}, {90, 0, 0}), 0.09f, 0.1f, 0.6f, 8,
                      dark, Fixed(0.1f, 0.1f, 0.1f));
            // The ring begins at z 0.38, overlapping the last 0.02 of the barrel, which ends at
            // 0.4.
            b.Frustum(Place({0.22f, 0.72f, 0.38f}, {1, 1, 1}, {90, 0, 0}), 0.115f, 0.115f, 0.06f, 8,
                      gold);
            break;
    }
    MeshData m = b.Finish();
    for (auto& v : m.vertices) v.position *= k;
    m.boundsMin *= k;
    m.boundsMax *= k;
    return m;
}

MeshData BoardTile(int variant) {
    // Ally tiles are warm, enemy tiles cool; odd variants are the darker square of the checker.
    const Vector3 tops[4] = {
        {1.0f, 0.87f, 0.58f}, {0.98f, 0.76f, 0.45f}, {0.66f, 0.84f, 1.0f}, {0.52f, 0.72f, 0.96f}};
    // Variants outside 0 to 3 take the nearest colour.
    Vector3 top = tops[std::clamp(variant, 0, 3)];
    Builder b;
    // Spans y -0.29 to -0.03, where the bevel takes over and ends at y 0, the height the models'
    // feet stand on. A four-sided frustum has its corners on the axes, so it needs the 45 degree
    // turn, and its radius is half the side times the square root of 2.
    b.Box(Place({0, -0.16f, 0}, {0.98f, 0.26f, 0.98f}), Accent(top * 0.78f));
    // A bevelled top: a square frustum turned 45 degrees.
    b.Frustum(Place({0, -0.03f, 0}, {1, 1, 1}, {0, 45, 0}), 0.49f * 1.4142f, 0.45f * 1.4142f, 0.03f,
              4, Main(top * 0.95f), Main(top));
    return b.Finish();
}

MeshData SlotHighlight() {
    Builder b;
    Vector4 c = Main({1, 1, 0.55f});
    for (int i = 0; i < 4; ++i) {
        Matrix4 m = Place({0, 0.02f, 0}, {1, 1, 1}, {0, 90.f * static_cast<float>(i), 0});
        // The inner placement moves the bar out to one edge and the outer rotation then swings it
        // around the centre, giving a square frame from four copies.
        b.Box(m * Place({0, 0, 0.42f}, {0.92f, 0.04f, 0.09f}), c);
    }
    // Raised a little, because at y 0 it would share a plane with the tile's top and flicker.
    b.Disc(Place({0, 0.008f, 0}), 0.3f, 16, Main({1, 1, 0.8f}));
    return b.Finish();
}

}  // namespace

// Clamps as the models do, so the colour matches the mesh built for the same level.
engine::Color LevelColor(int level) {
    Vector3 c = kLevelColors[ClampLevel(level) - 1];
    return {c.x, c.y, c.z, 1};
}

// The names whose variant is read as a level; board_tile takes a variant too, but as a colour
// index.
bool IsUnitMesh(std::string_view name) {
    return name == "dino" || name == "warrior";
}

// Keep this list in step with BuildMesh, which answers an unknown name with the plain cube instead
// of failing; this check is how a caller can tell the difference.
bool IsKnownMesh(std::string_view name) {
    for (std::string_view n : {"board_tile", "slot_highlight", "dino", "warrior", "bullet", "coin",
                               "cube", "sphere", "blob_shadow"})
        if (n == name) return true;
    return false;
}

// `variant` means a level for units and a colour for tiles; the other meshes ignore it.
MeshData BuildMesh(std::string_view name, int variant) {
    if (name == "dino") return Dino(variant);
    if (name == "warrior") return Warrior(variant);
    if (name == "board_tile") return BoardTile(variant);
    if (name == "slot_highlight") return SlotHighlight();
    Builder b;
    if (name == "bullet") {
        b.Ellipsoid(Place({0, 0, 0}, {0.1f, 0.1f, 0.2f}), Main({1, 0.85f, 0.3f}), 8, 5);
    } else if (name == "coin") {
        // The pitch of 90 lays the axis along Z, and starting at -0.03 centres the thickness of
        // 0.06. The caps get the brighter paint, the rim the darker.
        b.Frustum(Place({0, 0, -0.03f}, {1, 1, 1}, {90, 0, 0}), 0.25f, 0.25f, 0.06f, 12,
                  Main({0.95f, 0.7f, 0.1f}), Main({1, 0.85f, 0.2f}));
    } else if (name == "sphere") {
        // Radius 0.5, so the sphere is as wide as the cube.
        b.Ellipsoid(Place({0, 0, 0}, Vector3(0.5f)), Main({1, 1, 1}), 12, 8);
    } else if (name == "blob_shadow") {
        b.Disc(Place({0, 0, 0}), 0.5f, 16, Main({0, 0, 0}));
    } else {
        // Serves "cube" and any name not matched above.
        b.Box(Place({0, 0, 0}), Main({1, 1, 1}));
    }
    return b.Finish();
}

}  // namespace render
