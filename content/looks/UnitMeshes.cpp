// The unit models: dinosaurs change silhouette with their level (head, tail, spikes, horns,
// plates, neck, frill, crown); warriors change weapon and armour. Both are painted in the level's
// colour, given by the caller, and stand bigger at higher levels.
#include "content/looks/UnitMeshes.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/MeshBuilder.h"

namespace content {

using engine::Matrix4;
using engine::MeshBuilder;
using engine::MeshData;
using engine::PaintAccent;
using engine::PaintFixed;
using engine::PaintMain;
using engine::Place;
using engine::Vector3;
using engine::Vector4;

namespace {

// Half a turn in radians, used by Crown for its trigonometry. Rotations handed to Place are in
// degrees, so the two must not be mixed.
constexpr float kPi = 3.14159265f;

// Eyes on both sides of a head at `c` of radius r (white, dark pupil, a tiny shine).
void Eyes(MeshBuilder& b, Vector3 c, float r, float spread, float forward) {
    // The side factor mirrors the pair across x = 0. Offsets and sizes are fractions of r, so the
    // eyes keep their proportions on any head: the warrior's r of 0.21 with a spread of 0.4 puts
    // them at x = ±0.084.
    for (float side : {-1.f, 1.f}) {
        Vector3 e = c + Vector3(side * spread * r, 0.25f * r, forward * r);
        b.Ellipsoid(Place(e, Vector3(0.32f * r)), PaintFixed(1, 1, 1), 8, 5);
        // The pupil has to sit forward of the white's centre or the white would swallow it: its
        // front reaches 0.22r + 0.18r = 0.40r, past the white's 0.32r.
        Vector3 p = e + Vector3(side * 0.06f * r, 0.02f * r, 0.22f * r);
        b.Ellipsoid(Place(p, Vector3(0.18f * r)), PaintFixed(0.08f, 0.08f, 0.12f), 6, 4);
    }
}

// The defaults describe a plain four-legged animal, so a row of kDinos names just what differs.
// Sizes are before the per-level scaling that DinoMesh applies at the end.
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

// Indexed by level - 1, so the row count must keep up with kUnitMeshLevels, to which DinoMesh
// clamps: raising that constant alone would read past the table. Designated initialisers must
// follow the field order of DinoShape.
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

// A crown on `top`: a ring and five points around it.
struct CrownSize {
    float bottom, rim, height;  // the ring's radii and height
    float spread, lift;         // where the points stand around and above it
    float point, pointHeight;
};

// A top radius of 0 turns a frustum into a spike. Both callers pass a lift equal to the ring's
// height, which stands the points on the rim.
void Crown(MeshBuilder& b, Vector3 top, const CrownSize& c, Vector4 gold) {
    b.Frustum(Place(top), c.bottom, c.rim, c.height, 8, gold);
    for (int i = 0; i < 5; ++i) {
        // The points are 72 degrees apart, starting at +X. With a spread of 0.15 the second lands
        // at x = 0.15 * cos 72 = 0.046, z = 0.143.
        float a = 2 * kPi * static_cast<float>(i) / 5;
        b.Frustum(Place(top + Vector3(c.spread * engine::Mathf::Cos(a), c.lift,
                                      c.spread * engine::Mathf::Sin(a))),
                  c.point, 0, c.pointHeight, 4, gold);
    }
}

// The model scaled by `k` about its feet: higher levels stand bigger.
MeshData Scaled(MeshBuilder& b, float k) {
    // Finish closes the model, so the parts must be in the builder by now. The bounds are scaled
    // with the vertices, since they would otherwise still describe the unscaled model. Feet at y =
    // 0 stay on the ground.
    MeshData m = b.Finish();
    for (auto& v : m.vertices) v.position *= k;
    m.boundsMin *= k;
    m.boundsMax *= k;
    return m;
}

// --- dinosaurs --------------------------------------------------------------------------------

struct DinoColours {
    // Kept as plain colours, so the part builders can darken or lighten them before choosing the
    // main or accent paint.
    Vector3 main, belly, accent;
};

// Where a dinosaur's parts hang from: worked out from its shape alone.
struct DinoFrame {
    float legH, bodyY, bodyLen;
    Vector3 bodyScale, body;
};

// The scale holds half-extents. On four legs the body centre is at 0.22 + 0.28 = 0.50 and its
// underside at 0.50 - 0.33 = 0.17; on two legs the centre rises to 0.60.
DinoFrame FrameOf(const DinoShape& s) {
    DinoFrame f;
    f.legH = s.biped ? 0.32f : 0.22f;
    f.bodyY = f.legH + 0.28f;
    f.bodyLen = s.biped ? 0.42f : 0.52f;
    f.bodyScale = s.biped ? Vector3(0.38f, 0.40f, f.bodyLen) : Vector3(0.42f, 0.33f, f.bodyLen);
    f.body = {0, f.bodyY, 0};
    return f;
}

// Body and belly, the legs (four stumps, or two thick legs and little arms) and the tail.
void DinoBody(MeshBuilder& b, const DinoShape& s, const DinoFrame& f, const DinoColours& c) {
    Vector3 main = c.main;
    // A negative pitch lifts the +Z end, so a biped's chest comes up. The belly below must use the
    // same angle to stay seated in the body; on four legs it reaches 0.33 * 0.8 + 0.08 = 0.344
    // below the centre, just past the body's 0.33, and so shows underneath.
    b.Ellipsoid(Place(f.body, f.bodyScale, {s.biped ? -15.f : 0.f, 0, 0}), PaintMain(main));
    b.Ellipsoid(Place(f.body + Vector3(0, -0.08f, 0.05f), f.bodyScale * Vector3(0.82f, 0.8f, 0.85f),
                      {s.biped ? -15.f : 0.f, 0, 0}),
                PaintAccent(c.belly));
    if (s.biped) {
        for (float x : {-0.2f, 0.2f}) {
            // The extra 0.12 runs the leg up into the body and hides the joint.
            b.Frustum(Place({x, 0, -0.08f}), 0.13f, 0.15f, f.legH + 0.12f, 7,
                      PaintMain(main * 0.9f));
            b.Ellipsoid(Place({x, 0.04f, 0.0f}, {0.12f, 0.06f, 0.16f}), PaintMain(main * 0.8f), 7,
                        4);
            // A pitch of 70 degrees tips the arm almost level, pointing forward from the chest.
            b.Frustum(Place({x * 0.9f, f.bodyY + 0.08f, 0.32f}, {1, 1, 1}, {70, 0, 0}), 0.05f,
                      0.035f, 0.18f, 5, PaintMain(main));
        }
    } else {
        // The legs end at 0.22 + 0.14 = 0.36, well above the body's underside at 0.17, so no gap
        // shows.
        for (float x : {-0.24f, 0.24f})
            for (float z : {-0.26f, 0.26f})
                b.Frustum(Place({x, 0, z}), 0.1f, 0.12f, f.legH + 0.14f, 7, PaintMain(main * 0.9f));
    }
    // A cone out of the back, drooping a little.
    float tailLen = s.tail * 1.2f;
    // -100 degrees points the cone backwards and 10 degrees below level. It starts at three
    // quarters of the body's half-length, which buries its wide end.
    b.Frustum(Place(f.body + Vector3(0, 0.02f, -f.bodyLen * 0.75f), {1, 1, 1}, {-100, 0, 0}), 0.2f,
              0.02f, tailLen, 8, PaintMain(main));
}

// Neck and head with what the level puts on it: teeth, horns, a frill, a crown.
void DinoHead(MeshBuilder& b, const DinoShape& s, const DinoFrame& f, const DinoColours& c) {
    Vector3 main = c.main;
    // Most of the face is placed in multiples of headR, so it follows the head size; the horns'
    // and crown's own dimensions are fixed.
    float headR = 0.27f * s.head;
    Vector3 neckBase = f.body + Vector3(0, f.bodyScale.y * 0.6f, f.bodyLen * 0.7f);
    // A bigger head moves further forward to clear the body. Level 1: headR = 0.27 * 1.25 =
    // 0.3375, so the head centre is at y = 0.698 + 0.12 = 0.818 and z = 0.364 + 0.12 + 0.135 =
    // 0.619.
    Vector3 head = neckBase + Vector3(0, 0.12f + s.neck, 0.12f + headR * 0.4f);
    // Without a long neck the head rests against the body. On level 7 the tilted neck is 0.70 long
    // and ends near y = 1.36, z = 0.60, inside the head centred at 1.37, 0.58; changing the tilt
    // or the head offset alone would part them.
    if (s.neck > 0)
        b.Frustum(Place(neckBase, {1, 1, 1}, {20, 0, 0}), 0.14f, 0.1f, s.neck + 0.15f, 8,
                  PaintMain(main));
    b.Ellipsoid(Place(head, Vector3(1.0f, 0.9f, 1.05f) * headR), PaintMain(main));
    Vector3 snout = head + Vector3(0, -0.25f * headR, 0.75f * headR);
    b.Ellipsoid(Place(snout, Vector3(0.75f, 0.55f, 0.7f) * headR), PaintMain(main * 1.05f));
    Eyes(b, head, headR, 0.55f, 0.55f);
    // Turning the cones by 180 degrees points them down. They hang from the snout, so moving it
    // moves them too.
    if (s.teeth)
        for (float x : {-0.35f, -0.12f, 0.12f, 0.35f})
            b.Frustum(Place(snout + Vector3(x * headR, -0.3f * headR, 0.35f * headR), {1, 1, 1},
                            {180, 0, 0}),
                      0.025f * s.head, 0, 0.07f * s.head, 4, PaintFixed(1, 1, 0.95f));
    if (s.horns >= 1)
        b.Frustum(Place(snout + Vector3(0, 0.35f * headR, 0.2f * headR), {1, 1, 1}, {35, 0, 0}),
                  0.06f, 0, 0.22f, 6, PaintFixed(1, 0.96f, 0.85f));
    // Horn counts are thresholds: 3 adds this pair to the nose horn, while 2 would draw the nose
    // horn alone. The roll of 18 degrees takes the opposite sign to x, which splays the tips
    // outwards.
    if (s.horns >= 3)
        for (float x : {-0.45f, 0.45f})
            b.Frustum(Place(head + Vector3(x * headR, 0.7f * headR, 0.2f * headR), {1, 1, 1},
                            {45, 0, x * -40.f}),
                      0.05f, 0, 0.3f, 6, PaintFixed(1, 0.96f, 0.85f));
    // A thin disc tipped back by 70 degrees, so it stands almost upright behind the head; at level
    // 5 its radius is 0.27 * 1.5 = 0.405.
    if (s.frill)
        b.Frustum(Place(head + Vector3(0, 0.3f * headR, -0.55f * headR), {1, 1, 1}, {-70, 0, 0}),
                  headR * 1.5f, headR * 1.3f, 0.06f, 12, PaintAccent(c.accent));
    // The ring starts at 0.8 of headR while the skull's top is at 0.9, so it sinks in slightly
    // instead of floating.
    if (s.crown)
        Crown(b, head + Vector3(0, 0.8f * headR, -0.05f),
              {.bottom = 0.16f,
               .rim = 0.18f,
               .height = 0.1f,
               .spread = 0.15f,
               .lift = 0.1f,
               .point = 0.04f,
               .pointHeight = 0.1f},
              PaintFixed(1, 0.82f, 0.15f));
}

// The back ridge: spikes and plates from the shoulders to the tail.
void DinoRidge(MeshBuilder& b, const DinoShape& s, const DinoFrame& f, const DinoColours& c) {
    float top = f.bodyY + f.bodyScale.y * 0.92f;
    for (int i = 0; i < s.spikes; ++i) {
        // t runs from 0 at the shoulders to 1 at the tail. A single spike goes in the middle,
        // which also avoids dividing by zero.
        float t = s.spikes == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(s.spikes - 1);
        // Three spikes on a four-legged body (half-length 0.52) stand at z = 0.286, -0.039 and
        // -0.364.
        float z = f.bodyLen * (0.55f - 1.25f * t);
        // A parabola that peaks at t = 0.35 and follows the curve of the back: the last spike sits
        // 0.36 * 0.65 * 0.65 = 0.152 lower than the peak. The final 0.02 sinks the bases into the
        // skin.
        float y = top - 0.09f * (t - 0.35f) * (t - 0.35f) * 4 - 0.02f;
        b.Frustum(Place({0, y, z}, {1, 1, 1}, {-20, 0, 0}), 0.07f, 0, 0.2f, 5,
                  PaintAccent(c.accent));
    }
    if (s.plates)
        for (int i = 0; i < 4; ++i) {
            float z = f.bodyLen * (0.45f - 0.35f * static_cast<float>(i));
            // Plates alternate left and right of the spine, leaving the centre line to the spikes,
            // which are drawn as well.
            float side = (i % 2) ? 0.06f : -0.06f;
            b.Frustum(Place({side, top - 0.04f, z}, {0.35f, 1, 1}), 0.16f, 0.0f, 0.3f, 4,
                      PaintAccent(c.accent));
        }
}

// --- warriors ---------------------------------------------------------------------------------

struct WarriorPaint {
    // Cloth and metal are plain colours, wrapped in a paint where they are used; the Vector4
    // members are finished paints and can go straight to the builder.
    Vector3 cloth, metal;
    Vector4 skin, wood, dark, glow, gold;
};

// Shared by the body and the armour, so headgear follows when the head is moved or resized.
const Vector3 kWarriorHead = {0, 0.84f, 0.02f};
constexpr float kWarriorHeadRadius = 0.21f;

// Legs, torso, arms and head.
void WarriorBody(MeshBuilder& b, const WarriorPaint& p) {
    const Vector3 cloth = p.cloth;
    for (float x : {-0.11f, 0.11f}) {
        b.Frustum(Place({x, 0, 0}), 0.08f, 0.08f, 0.28f, 6, PaintMain(cloth * 0.6f));
        b.Ellipsoid(Place({x, 0.03f, 0.04f}, {0.08f, 0.05f, 0.11f}), PaintFixed(0.45f, 0.3f, 0.2f),
                    6, 4);
    }
    // The torso spans y = 0.25 to 0.63: it overlaps the legs, which end at 0.28, and meets the
    // head's underside at 0.84 - 0.21 = 0.63.
    b.Frustum(Place({0, 0.25f, 0}), 0.24f, 0.19f, 0.38f, 8, PaintMain(cloth));
    b.Ellipsoid(Place({0, 0.3f, 0}, {0.245f, 0.08f, 0.245f}), PaintFixed(0.5f, 0.32f, 0.2f), 8, 4);
    b.Ellipsoid(Place(kWarriorHead, Vector3(kWarriorHeadRadius)), p.skin);
    Eyes(b, kWarriorHead, kWarriorHeadRadius, 0.4f, 0.8f);
    for (float x : {-1.f, 1.f}) {
        b.Frustum(Place({x * 0.22f, 0.58f, 0.02f}, {1, 1, 1}, {-60, 0, x * 20}), 0.06f, 0.05f,
                  0.24f, 6, PaintMain(cloth * 0.9f));
        // The right hand, x = 0.27, must match `hand` in WarriorWeapon, or the weapon leaves the
        // grip.
        b.Ellipsoid(Place({x * 0.27f, 0.5f, 0.22f}, Vector3(0.06f)), p.skin, 6, 4);
    }
}

// Armour grows with level: a band, a cap, a helmet and shoulders, a plume, a breastplate,
// horns, a cape and at the top a crown.
void WarriorArmour(MeshBuilder& b, int level, const WarriorPaint& p) {
    const Vector3 head = kWarriorHead;
    const float hr = kWarriorHeadRadius;
    // Tests with == are looks that a later level drops, tests with >= stay on from there up. Level
    // 7 therefore wears helmet, shoulders, plume and breastplate, and level 10 helmet, shoulders,
    // breastplate, cape and crown.
    if (level == 2)
        b.Frustum(Place(head + Vector3(0, 0.08f, 0)), hr * 1.02f, hr * 0.98f, 0.06f, 10,
                  PaintFixed(0.95f, 0.25f, 0.25f));
    if (level == 3)
        b.Ellipsoid(Place(head + Vector3(0, 0.06f, -0.01f), {hr * 1.06f, hr * 0.7f, hr * 1.06f}),
                    PaintFixed(0.6f, 0.4f, 0.25f), 10, 5);
    // The helmet's front is at z = 0.235 and the pupils reach 0.272, so the eyes still show; a
    // slightly deeper helmet would cover them.
    if (level >= 4)
        b.Ellipsoid(Place(head + Vector3(0, 0.05f, -0.02f), {hr * 1.12f, hr * 0.8f, hr * 1.12f}),
                    PaintAccent(p.metal), 10, 5);
    if (level >= 5)
        for (float x : {-0.23f, 0.23f})
            b.Ellipsoid(Place({x, 0.62f, 0}, {0.11f, 0.07f, 0.12f}), PaintAccent(p.metal), 8, 4);
    if (level == 6 || level == 7)
        b.Frustum(Place(head + Vector3(0, hr * 0.75f, -0.02f), {0.4f, 1, 1}, {-15, 0, 0}), 0.06f,
                  0.02f, 0.22f, 6, PaintFixed(0.95f, 0.2f, 0.3f));
    // Shifted forward by 0.03, the plate stands out from the chest and stays inside the cloth at
    // the back.
    if (level >= 7)
        b.Frustum(Place({0, 0.34f, 0.03f}), 0.235f, 0.2f, 0.26f, 8, PaintAccent(p.metal));
    if (level == 8)
        for (float x : {-1.f, 1.f})
            b.Frustum(
                Place(head + Vector3(x * hr * 0.8f, hr * 0.4f, 0), {1, 1, 1}, {0, 0, -x * 60}),
                0.05f, 0, 0.2f, 6, PaintFixed(1, 0.96f, 0.85f));
    if (level >= 9)
        b.Box(Place({0, 0.4f, -0.2f}, {0.36f, 0.46f, 0.03f}, {-8, 0, 0}),
              PaintFixed(0.85f, 0.15f, 0.2f));
    // The ring starts 0.168 above the head centre, inside the helmet whose top is at 0.218, and
    // its rim clears it at 0.248.
    if (level == 10)
        Crown(b, head + Vector3(0, hr * 0.8f, 0),
              {.bottom = 0.14f,
               .rim = 0.16f,
               .height = 0.08f,
               .spread = 0.13f,
               .lift = 0.08f,
               .point = 0.035f,
               .pointHeight = 0.09f},
              p.gold);
}

// The weapon, held in the right hand and aimed forward (+Z).
void WarriorWeapon(MeshBuilder& b, int level, const WarriorPaint& p) {
    const Vector3 hand = {0.27f, 0.5f, 0.22f};
    const Vector4 wood = p.wood, dark = p.dark, gold = p.gold;
    // There is no default: WarriorMesh has clamped the level to 1..10, and a level without a case
    // would come out unarmed.
    switch (level) {
        case 1:  // slingshot
            b.Frustum(Place(hand + Vector3(0, -0.1f, 0)), 0.02f, 0.02f, 0.22f, 5, wood);
            for (float x : {-1.f, 1.f})
                b.Frustum(Place(hand + Vector3(0, 0.12f, 0), {1, 1, 1}, {0, 0, x * 30}), 0.018f,
                          0.018f, 0.1f, 5, wood);
            break;
        case 2:
        case 3: {  // bow
            float len = level == 2 ? 0.2f : 0.3f;
            // The limbs leave the grip at 25 and 155 degrees, one up and one down, both bending
            // forward. For len = 0.3 their tips are about 0.27 above and below the hand, which is
            // what the string's 0.9 and 1.8 factors span.
            for (float s : {-1.f, 1.f})
                b.Frustum(
                    Place(hand + Vector3(0, 0, 0.04f), {1, 1, 1}, {s > 0 ? 25.f : 155.f, 0, 0}),
                    0.02f, 0.015f, len, 5, wood);
            b.Frustum(Place(hand + Vector3(0, -len * 0.9f, -0.06f)), 0.005f, 0.005f, len * 1.8f, 3,
                      PaintFixed(1, 1, 1));
            break;
        }
        case 4:
        case 8:  // crossbow, twin on level 8
            b.Box(Place(hand + Vector3(0, 0, 0.1f), {0.06f, 0.06f, 0.34f}), wood);
            for (int i = 0; i < (level == 8 ? 2 : 1); ++i)
                b.Box(Place(hand + Vector3(0, 0.02f, 0.22f - 0.1f * static_cast<float>(i)),
                            {0.4f, 0.03f, 0.04f}),
                      dark);
            break;
        case 5:  // wand
            // The tip ends at y = -0.05 + 0.3 * cos 40 = 0.18 and z = 0.3 * sin 40 = 0.19 from the
            // hand, where the orb is placed; length, angle and orb change together.
            b.Frustum(Place(hand + Vector3(0, -0.05f, 0), {1, 1, 1}, {40, 0, 0}), 0.02f, 0.015f,
                      0.3f, 5, wood);
            b.Ellipsoid(Place(hand + Vector3(0, 0.18f, 0.2f), Vector3(0.07f)), p.glow, 8, 5);
            break;
        case 6:  // long gun
            b.Frustum(Place(hand + Vector3(0, 0, -0.1f), {1, 1, 1}, {90, 0, 0}), 0.035f, 0.03f,
                      0.6f, 6, dark);
            b.Box(Place(hand + Vector3(0, -0.03f, -0.08f), {0.06f, 0.09f, 0.2f}), wood);
            break;
        case 7:
        case 10: {  // staff and crystal
            // Placed from the ground rather than from the hand, yet close enough to pass through
            // it. The shaft ends at y = 1.0 and the gem reaches down to 1.10 - 0.14 = 0.96, so
            // they join.
            Vector3 staff = {0.3f, 0.05f, 0.22f};
            b.Frustum(Place(staff), 0.025f, 0.025f, 0.95f, 6, level == 10 ? gold : wood);
            Vector4 gem = level == 10 ? PaintFixed(1, 0.45f, 0.85f) : p.glow;
            b.Ellipsoid(Place(staff + Vector3(0, 1.05f, 0), {0.09f, 0.14f, 0.09f}), gem, 6, 3);
            break;
        }
        case 9:  // shoulder cannon
            b.Frustum(Place({0.22f, 0.72f, -0.2f}, {1, 1, 1}, {90, 0, 0}), 0.09f, 0.1f, 0.6f, 8,
                      dark, PaintFixed(0.1f, 0.1f, 0.1f));
            // The ring starts at z = 0.38, just before the barrel's end at 0.40, so the two
            // overlap.
            b.Frustum(Place({0.22f, 0.72f, 0.38f}, {1, 1, 1}, {90, 0, 0}), 0.115f, 0.115f, 0.06f, 8,
                      gold);
            break;
    }
}

}  // namespace

MeshData DinoMesh(int level, Vector3 main) {
    // Clamped before the table lookup: level 0 uses the first row and level 12 the last.
    level = std::clamp(level, 1, kUnitMeshLevels);
    const DinoShape& s = kDinos[level - 1];
    DinoColours c;
    c.main = main;
    // 65% of the way to cream, so the belly stays pale under any level colour: a channel of 0.2 in
    // main becomes 0.07 + 0.65 = 0.72 in red.
    c.belly = glm::mix(main, Vector3(1, 0.97f, 0.82f), 0.65f);
    c.accent = level == 10 ? Vector3(0.62f, 0.35f, 0.95f) : glm::mix(main, Vector3(1), 0.55f);
    // Overrides the tint chosen above; levels 9 and 10 have accents of their own, independent of
    // main.
    if (level == 9) c.accent = {0.95f, 0.55f, 0.25f};
    MeshBuilder b;
    // One frame feeds all three part builders, which is what keeps head, ridge and tail attached
    // when the body's proportions change.
    const DinoFrame f = FrameOf(s);
    DinoBody(b, s, f, c);
    DinoHead(b, s, f, c);
    DinoRidge(b, s, f, c);
    // Comes last because it finishes the builder. The factor runs from 0.885 at level 1 to 1.2 at
    // level 10.
    return Scaled(b, 0.85f + 0.035f * static_cast<float>(level));
}

MeshData WarriorMesh(int level, Vector3 cloth) {
    level = std::clamp(level, 1, kUnitMeshLevels);
    WarriorPaint p;
    p.cloth = cloth;
    // Helmet, shoulders and breastplate share this colour, so they turn gold together from level
    // 9.
    p.metal = level >= 9 ? Vector3(1, 0.8f, 0.2f) : Vector3(0.78f, 0.82f, 0.9f);
    p.skin = PaintFixed(1, 0.8f, 0.62f);
    p.wood = PaintFixed(0.62f, 0.4f, 0.22f);
    p.dark = PaintFixed(0.25f, 0.25f, 0.3f);
    p.glow = PaintFixed(0.55f, 0.95f, 1.0f);
    p.gold = PaintFixed(1, 0.82f, 0.15f);
    MeshBuilder b;
    WarriorBody(b, p);
    WarriorArmour(b, level, p);
    WarriorWeapon(b, level, p);
    // From 0.88 at level 1 to 1.15 at level 10, a slightly gentler growth than the dinosaurs'.
    return Scaled(b, 0.85f + 0.03f * static_cast<float>(level));
}

}  // namespace content
