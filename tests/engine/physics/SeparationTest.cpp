// Separation of solid bodies on the ground plane, and colliders leaving the world cleanly.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

enum class BodyKind { None, Dynamic, Kinematic };

struct BodySetup {
    Vector3 position;
    float radius;  // a sphere; 0 means a unit box (bounding circle radius sqrt(0.5))
    BodyKind body = BodyKind::Dynamic;
    bool trigger = false;
};

GameObject* MakeBody(const BodySetup& setup) {
    GameObject* obj = GameObject::Create("body");
    obj->transform().localPosition = setup.position;
    Collider* collider;
    if (setup.radius > 0) {
        auto* s = obj->AddComponent<SphereCollider>();
        s->radius = setup.radius;
        collider = s;
    } else {
        collider = obj->AddComponent<BoxCollider>();
    }
    collider->isTrigger = setup.trigger;
    if (setup.body != BodyKind::None)
        obj->AddComponent<Rigidbody>()->isKinematic = setup.body == BodyKind::Kinematic;
    return obj;
}

struct SeparationCase {
    const char* name;
    std::vector<BodySetup> bodies;
    std::vector<Vector3> expected;  // positions after one step
};

}  // namespace

TEST(Separation, OneStepCaseTable) {
    const float box = std::sqrt(0.5f);
    const std::vector<SeparationCase> cases = {
        {"two solid spheres share the overlap, Y kept",
         {{{0, 0, 0}, 0.5f}, {{0.6f, 0.3f, 0}, 0.5f}},
         {{-0.2f, 0, 0}, {0.8f, 0.3f, 0}}},
        {"diagonal push on XZ",
         {{{0, 1, 0}, 0.5f}, {{0.3f, 5, 0.4f}, 0.5f}},  // 0.5 apart, overlap 0.5
         {{-0.15f, 1, -0.2f}, {0.45f, 5, 0.6f}}},
        {"static obstacle: only the dynamic body moves, the whole overlap",
         {{{0, 0, 0}, 0.5f, BodyKind::None}, {{0, 0, 0.6f}, 0.5f}},
         {{0, 0, 0}, {0, 0, 1}}},
        {"kinematic body is an obstacle",
         {{{0.6f, 0, 0}, 0.5f}, {{0, 0, 0}, 0.5f, BodyKind::Kinematic}},
         {{1, 0, 0}, {0, 0, 0}}},
        {"two obstacles stay",
         {{{0, 0, 0}, 0.5f, BodyKind::None}, {{0.5f, 0, 0}, 0.5f, BodyKind::Kinematic}},
         {{0, 0, 0}, {0.5f, 0, 0}}},
        {"trigger bodies never push or move",
         {{{0, 0, 0}, 0.5f, BodyKind::Dynamic, true},
          {{0.5f, 0, 0}, 0.5f},
          {{0.2f, 0, 0}, 0.5f, BodyKind::None, true}},
         {{0, 0, 0}, {0.5f, 0, 0}, {0.2f, 0, 0}}},
        {"touching is not overlapping",
         {{{0, 0, 0}, 0.5f}, {{1, 0, 0}, 0.5f}},
         {{0, 0, 0}, {1, 0, 0}}},
        {"bodies far apart in Y still separate on the ground plane",
         {{{0, 0, 0}, 0.5f}, {{0.5f, 10, 0}, 0.5f}},
         {{-0.25f, 0, 0}, {0.75f, 10, 0}}},
        {"box counts as its bounding circle",
         {{{0, 0, 0}, 0}, {{1, 0, 0}, 0.5f}},
         {{-(box - 0.5f) / 2, 0, 0}, {1 + (box - 0.5f) / 2, 0, 0}}},
        {"coincident centres part along X, first registered to -X",
         {{{2, 0, 3}, 0.5f}, {{2, 0, 3}, 0.5f}},
         {{1.5f, 0, 3}, {2.5f, 0, 3}}},
    };
    for (const SeparationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        std::vector<GameObject*> objs;
        for (const BodySetup& setup : c.bodies) objs.push_back(MakeBody(setup));
        engine.physics().Step();
        for (size_t i = 0; i < objs.size(); ++i) {
            Vector3 p = objs[i]->transform().position();
            EXPECT_NEAR(p.x, c.expected[i].x, 1e-5f) << "body " << i;
            EXPECT_EQ(p.y, c.expected[i].y) << "body " << i;
            EXPECT_NEAR(p.z, c.expected[i].z, 1e-5f) << "body " << i;
        }
    }
}

TEST(Separation, EngineStepsPartACrowdAndRunsRepeatExactly) {
    auto run = [] {
        Engine engine;
        std::vector<GameObject*> objs;
        for (int i = 0; i < 20; ++i)
            objs.push_back(MakeBody({{0.05f * (i % 5), 0, 0.05f * (i / 5)}, 0.5f}));
        for (int frame = 0; frame < 120; ++frame) engine.Tick(1.f / 60);
        std::vector<Vector3> out;
        for (GameObject* o : objs) out.push_back(o->transform().position());
        return out;
    };
    std::vector<Vector3> first = run();
    std::vector<Vector3> second = run();
    ASSERT_EQ(first, second);
    // After two seconds of steps nobody overlaps a neighbour by more than a sliver.
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j) {
            Vector3 d = first[i] - first[j];
            EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 0.95f) << i << " and " << j;
            EXPECT_EQ(first[i].y, 0);
        }
}

TEST(Separation, DestroyedOrDisabledCollidersLeaveTheWorld) {
    Engine engine;
    PhysicsWorld& world = engine.physics();
    GameObject* a = MakeBody({{0, 0, 0}, 0.5f});
    GameObject* b = MakeBody({{0.5f, 0, 0}, 0.5f});
    GameObject* c = MakeBody({{0.2f, 0, 0}, 0.5f});
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<SphereCollider>();
    ASSERT_EQ(world.colliders().size(), 4u);

    Destroy(a);
    Destroy(c->GetComponent<SphereCollider>());  // the component alone
    Destroy(parent);                             // takes its child's collider with it
    engine.Tick(1.f / 60);
    ASSERT_EQ(world.colliders().size(), 1u);
    EXPECT_EQ(world.colliders()[0], b->GetComponent<Collider>());
    world.Step();  // reads every registered collider: must not touch the destroyed ones
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject(), b);

    b->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_TRUE(world.colliders().empty());
    world.Step();
}

// The plain pass over every pair in registration order, on plain numbers: what Step must
// reproduce exactly, however it finds the pairs.
namespace {

struct PlainBody {
    Vector3 p;
    float radius;
    bool dynamic;
};

void PlainPass(std::vector<PlainBody>& bodies) {
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            PlainBody& a = bodies[i];
            PlainBody& b = bodies[j];
            if (!a.dynamic && !b.dynamic) continue;
            float dx = b.p.x - a.p.x, dz = b.p.z - a.p.z;
            float reach = a.radius + b.radius;
            float d2 = dx * dx + dz * dz;
            if (d2 >= reach * reach) continue;
            float d = std::sqrt(d2);
            Vector3 dir = d > 1e-6f ? Vector3(dx / d, 0, dz / d) : Vector3(1, 0, 0);
            float overlap = reach - d;
            float shareA = a.dynamic ? (b.dynamic ? 0.5f : 1.f) : 0.f;
            float shareB = b.dynamic ? (a.dynamic ? 0.5f : 1.f) : 0.f;
            if (shareA > 0) a.p = a.p + dir * (-overlap * shareA);
            if (shareB > 0) b.p = b.p + dir * (overlap * shareB);
        }
}

}  // namespace

TEST(Separation, CrowdsOfAnySpreadMoveExactlyAsThePlainPassOverEveryPair) {
    // Random crowds (a tight heap, a spread board, a wide field with far-off bodies, a field
    // big enough for the grid) and a chain of obstacles that shoves one body across several
    // cells in a single pass: each against the plain pass, bit for bit, over many steps. The
    // dense crowds are packed so tight that most bodies are pushed across cells every step.
    struct Crowd {
        const char* name;
        std::vector<BodySetup> bodies;
    };
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.f;
    };
    auto random = [&](int count, float spread) {
        std::vector<BodySetup> out;
        for (int i = 0; i < count; ++i) {
            Vector3 p{(next() - 0.5f) * spread, next(), (next() - 0.5f) * spread};
            BodyKind kind = i % 7 == 3    ? BodyKind::Kinematic
                            : i % 11 == 5 ? BodyKind::None
                                          : BodyKind::Dynamic;
            out.push_back({p, 0.3f + 0.4f * next(), kind});
        }
        return out;
    };
    std::vector<BodySetup> chain = {{{0, 0, 0}, 0.5f}};
    for (int k = 0; k < 9; ++k)
        chain.push_back({{0.5f - 0.5f * static_cast<float>(k), 0, 0.01f}, 0.5f, BodyKind::None});
    chain.push_back({{-5.2f, 0, 0}, 0.5f});
    // The same chain among enough far-off bodies that the step keeps its near pairs.
    std::vector<BodySetup> chainInCrowd = chain;
    for (int k = 0; k < 20; ++k)
        chainInCrowd.push_back({{30.f + 1.1f * static_cast<float>(k), 0, 5}, 0.5f});
    const std::vector<Crowd> crowds = {{"heap", random(40, 0.3f)},
                                       {"board", random(90, 12.f)},
                                       {"wide", random(60, 40.f)},
                                       {"field", random(150, 30.f)},
                                       {"dense", random(150, 6.f)},
                                       {"packed", random(300, 3.f)},
                                       {"chain", chain},
                                       {"chain in a crowd", chainInCrowd}};
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        Engine engine;
        std::vector<GameObject*> objs;
        std::vector<PlainBody> plain;
        for (const BodySetup& setup : crowd.bodies) {
            objs.push_back(MakeBody(setup));
            plain.push_back({setup.position, setup.radius, setup.body == BodyKind::Dynamic});
        }
        for (int step = 0; step < 30; ++step) {
            engine.physics().Step();
            PlainPass(plain);
            for (size_t i = 0; i < objs.size(); ++i)
                ASSERT_EQ(objs[i]->transform().position(), plain[i].p)
                    << "body " << i << " after step " << step;
        }
    }
}

TEST(Separation, ARigidbodyAddedOrRemovedLaterIsNoticed) {
    Engine engine;
    GameObject* wall = MakeBody({{0, 0, 0}, 0.5f, BodyKind::None});
    GameObject* ball = MakeBody({{0.6f, 0, 0}, 0.5f});
    engine.physics().Step();
    EXPECT_EQ(wall->transform().position(), Vector3(0, 0, 0));  // an obstacle
    ball->transform().localPosition = {0.6f, 0, 0};

    auto* body = wall->AddComponent<Rigidbody>();  // now both are solid bodies
    engine.physics().Step();
    EXPECT_NEAR(wall->transform().position().x, -0.2f, 1e-5f);

    wall->transform().localPosition = {0, 0, 0};
    ball->transform().localPosition = {0.6f, 0, 0};
    Destroy(body);  // an obstacle again, at once
    engine.physics().Step();
    EXPECT_EQ(wall->transform().position(), Vector3(0, 0, 0));
    EXPECT_NEAR(ball->transform().position().x, 1.f, 1e-5f);
}

TEST(Separation, ShapesStayMatchedToTheirCollidersAsTheyLeaveAndReturn) {
    // The world keeps a note of each registered collider's shape; a collider leaving from the
    // middle of the list, or coming back at its end, must not hand its note to a neighbour.
    Engine engine;
    const float box = std::sqrt(0.5f);
    GameObject* wide = MakeBody({{-20, 0, 0}, 2.f, BodyKind::None});
    GameObject* wall = MakeBody({{0, 0, 0}, 0, BodyKind::None});  // a unit box
    GameObject* ball = MakeBody({{1, 0, 0}, 0.5f});
    auto* wideCollider = wide->GetComponent<Collider>();

    wideCollider->SetEnabled(false);
    engine.physics().Step();
    EXPECT_NEAR(ball->transform().position().x, box + 0.5f, 1e-5f);  // the box's circle
    EXPECT_EQ(wall->transform().position(), Vector3(0, 0, 0));

    wideCollider->SetEnabled(true);  // registered again, now last
    wide->transform().localPosition = {3, 0, 0};
    ball->transform().localPosition = {1.5f, 0, 0};
    engine.physics().Step();
    // The box leaves the ball alone, then the wide sphere pushes it the whole overlap.
    EXPECT_NEAR(ball->transform().position().x, 3 - 2.5f, 1e-5f);
}

TEST(Separation, BodiesUnderAScaledParentSeparateInWorldSpace) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, 2, 2};
    std::vector<GameObject*> kids;
    for (float x : {0.f, 0.5f}) {
        GameObject* kid = GameObject::Create("kid", &parent->transform());
        kid->transform().localPosition = {x, 0, 0};
        kid->AddComponent<SphereCollider>()->radius = 0.5f;  // 1 in the world
        kid->AddComponent<Rigidbody>();
        kids.push_back(kid);
    }
    engine.physics().Step();
    // 1 apart in the world with a reach of 2: each goes half the overlap, 0.5 in the world.
    EXPECT_NEAR(kids[0]->transform().position().x, 9.5f, 1e-5f);
    EXPECT_NEAR(kids[1]->transform().position().x, 11.5f, 1e-5f);
    EXPECT_NEAR(kids[0]->transform().localPosition.x, -0.25f, 1e-6f);
}

TEST(Separation, ARootSphereIsMeasuredAnewWhenItsShapeOrPlaceChanges) {
    // The step keeps a root sphere's offset and radius between steps; every change that moves
    // the shape's centre or size must show in the next push, as computed from the world values.
    struct Change {
        const char* name;
        void (*apply)(GameObject& obj, SphereCollider& s);
    };
    const std::vector<Change> changes = {
        {"scale",
         [](GameObject& o, SphereCollider&) {
             o.transform().localScale = {2, 1, 1};
         }},
        {"radius", [](GameObject&, SphereCollider& s) { s.radius = 0.8f; }},
        {"centre",
         [](GameObject&, SphereCollider& s) {
             s.center = {0.2f, 0, 0};
         }},
        {"rotation of an offset centre",
         [](GameObject& o, SphereCollider& s) {
             s.center = {0.3f, 0, 0};
             Engine::Get().physics().Step();  // noted with the offset
             o.transform().localRotation = Euler(0, 90, 0);
         }},
        {"a parent", [](GameObject& o, SphereCollider&) {
             GameObject* parent = GameObject::Create("parent");
             parent->transform().localPosition = {0.2f, 0, 0.1f};
             parent->transform().localScale = {1.5f, 1.5f, 1.5f};
             o.transform().SetParent(&parent->transform(), false);
         }}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Engine engine;
        GameObject* a = MakeBody({{0, 0, 0}, 0.5f});
        GameObject* b = MakeBody({{0.6f, 0, 0.2f}, 0.5f});
        auto* sphere = a->GetComponent<SphereCollider>();
        engine.physics().Step();  // both noted
        change.apply(*a, *sphere);
        a->transform().localPosition = {0, 0, 0};
        b->transform().localPosition = {0.6f, 0, 0.2f};

        std::vector<PlainBody> plain;
        for (GameObject* o : {a, b}) {
            auto* s = o->GetComponent<SphereCollider>();
            plain.push_back({s->worldCenter(), s->worldRadius(), true});
        }
        PlainPass(plain);
        Vector3 bStart = b->transform().position();
        engine.physics().Step();
        // b is a root with a zero centre, so its centre is its position.
        EXPECT_EQ(b->transform().position(), plain[1].p);
        EXPECT_NE(b->transform().position(), bStart);
    }
}

TEST(Separation, WalkingCrowdsThatLoseBodiesMoveExactlyAsThePlainPass) {
    // Two sides walk into each other as a battle does, losing a body now and then; one body
    // is set far away and another grows mid-battle. From 24 bodies on the step keeps the pairs
    // that may touch between steps: they must be kept, found again as bodies walk out of their
    // room, left part way through a pass that shoves a body far, and follow bodies that leave,
    // every step exactly as the plain pass.
    struct Battle {
        const char* name;
        int perSide;
        float spacing, speed;
    };
    const std::vector<Battle> battles = {{"ninety, tight", 45, 0.9f, 0.074f},
                                         {"ninety, loose", 45, 1.6f, 0.074f},
                                         {"thirty", 15, 1.6f, 0.074f},
                                         {"fast walkers", 30, 1.2f, 0.3f}};
    PhysicsWorld::SeparationCounts total;
    for (const Battle& battle : battles) {
        SCOPED_TRACE(battle.name);
        Engine engine;
        std::vector<GameObject*> objs;
        std::vector<PlainBody> plain;
        std::vector<float> heading;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < battle.perSide; ++k) {
                const float x = static_cast<float>(k % 5 - 2) * battle.spacing;
                const float z = (1 + static_cast<float>(k / 5)) * battle.spacing;
                // Every 9th body an obstacle, so that static pairs and shares show too.
                const BodyKind kind = k % 9 == 4 ? BodyKind::None : BodyKind::Dynamic;
                const Vector3 p{x + 0.01f * static_cast<float>(k), 0, side ? z : -z};
                objs.push_back(MakeBody({p, 0.51f, kind}));
                plain.push_back({p, 0.51f, kind == BodyKind::Dynamic});
                heading.push_back(kind == BodyKind::Dynamic ? (side ? -1.f : 1.f) : 0.f);
            }
        const PhysicsWorld::SeparationCounts before = engine.physics().separationCounts();
        for (int step = 0; step < 90; ++step) {
            for (size_t i = 0; i < objs.size(); ++i) {
                Vector3& p = objs[i]->transform().localPosition;
                p.z += heading[i] * battle.speed;
                plain[i].p = p;
            }
            if (step % 6 == 5 && objs.size() > 2) {  // a body leaves from the middle
                const size_t gone = (static_cast<size_t>(step) * 7) % (objs.size() - 1);
                objs[gone]->GetComponent<Collider>()->SetEnabled(false);
                objs.erase(objs.begin() + static_cast<std::ptrdiff_t>(gone));
                plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(gone));
                heading.erase(heading.begin() + static_cast<std::ptrdiff_t>(gone));
            }
            if (step == 30) {  // set down on the far side of the field
                objs[3]->transform().localPosition = {0.2f, 0, 0.3f};
                plain[3].p = {0.2f, 0, 0.3f};
            }
            if (step == 40) {
                objs[8]->GetComponent<SphereCollider>()->radius = 0.9f;
                plain[8].radius = 0.9f;
            }
            engine.physics().Step();
            PlainPass(plain);
            for (size_t i = 0; i < objs.size(); ++i)
                ASSERT_EQ(objs[i]->transform().position(), plain[i].p)
                    << "body " << i << " after step " << step;
        }
        const PhysicsWorld::SeparationCounts& after = engine.physics().separationCounts();
        total.steps += after.steps - before.steps;
        total.found += after.found - before.found;
        total.ended += after.ended - before.ended;
    }
    // Each way through the kept pairs was taken.
    EXPECT_GT(total.found, 4u);
    EXPECT_LT(total.found, total.steps / 2);
    EXPECT_GT(total.ended, 0u);
}
