// Lending and taking back pooled instances: reuse, placement before Awake, prewarming and the
// instances that the pool must forget or refuse.

#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Checks the pool with one template that counts its builds and attaches a component noting where
// it stood when Awake and OnEnable ran. Pointers and the build count tell a reused instance from a
// new one, while the active and free counts show which side of the pool holds it. The -1 start
// values mark a callback that has not run. Tests that destroy objects tick the engine before they
// look at the counts.
struct Probe : Component {
    Vector3 positionInAwake{-1, -1, -1};
    Vector3 positionInEnable{-1, -1, -1};
    int enables = 0;
    void Awake() override { positionInAwake = transform().position(); }
    void OnEnable() override {
        positionInEnable = transform().position();
        ++enables;
    }
};

struct ObjectPoolTest : ::testing::Test {
    Engine engine;
    ObjectPool& pool = engine.pool();
    int builds = 0;

    void SetUp() override {
        // Runs once for each new instance, so an unchanged count after a spawn means that the
        // instance was reused.
        engine.resources().RegisterTemplate("HitEfx", [this](Transform* parent) {
            ++builds;
            GameObject* o = GameObject::Create("HitEfx", parent);
            o->AddComponent<Probe>();
            return o;
        });
    }
};

TEST_F(ObjectPoolTest, DespawnedInstanceComesBackPlacedAndActive) {
    GameObject* a = pool.Spawn("HitEfx", Vector3(1, 2, 3), IdentityRotation());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->GetComponent<Probe>()->positionInAwake, Vector3(1, 2, 3));  // placed first
    pool.Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.activeCount("HitEfx"), 0);
    EXPECT_EQ(pool.freeCount("HitEfx"), 1);

    GameObject* parent = GameObject::Create("canvas");
    parent->transform().localPosition = Vector3(10, 0, 0);
    // The parent stands at x = 10, so a position wrongly taken as local would show up as (14, 5,
    // 6) instead of (4, 5, 6).
    GameObject* b = pool.Spawn("HitEfx", Vector3(4, 5, 6), Euler(0, 90, 0), &parent->transform());
    EXPECT_EQ(b, a);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform().parent(), &parent->transform());
    EXPECT_EQ(b->GetComponent<Probe>()->positionInEnable, Vector3(4, 5, 6));
    EXPECT_NEAR(b->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(pool.activeCount("HitEfx"), 1);
    EXPECT_EQ(pool.freeCount("HitEfx"), 0);

    // Two lent at once are two instances.
    GameObject* c = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    // The first instance is still lent and the free count is 0, so this spawn has to build.
    EXPECT_NE(c, b);
    EXPECT_EQ(builds, 2);
}

TEST_F(ObjectPoolTest, DespawningTwiceKeepsOneFreeEntry) {
    GameObject* a = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    pool.Despawn(a);
    // A second entry for the same instance would let the next two spawns both hand out a.
    pool.Despawn(a);
    EXPECT_EQ(pool.freeCount("HitEfx"), 1);
    GameObject* b = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    GameObject* c = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    EXPECT_EQ(b, a);
    EXPECT_NE(c, a);
}

TEST_F(ObjectPoolTest, DestroyedInstancesAreForgotten) {
    GameObject* lent = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    GameObject* back = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    pool.Despawn(back);
    Destroy(lent);
    Destroy(back);
    // One instance is destroyed while lent and one while free, so both counts must drop by the end
    // of the frame.
    engine.Tick(1.f / 60);
    EXPECT_EQ(pool.activeCount("HitEfx"), 0);
    EXPECT_EQ(pool.freeCount("HitEfx"), 0);
    GameObject* fresh = pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    ASSERT_NE(fresh, nullptr);
    // Two builds came from the first spawns; the third proves that neither destroyed instance was
    // handed out again.
    EXPECT_EQ(builds, 3);
    pool.Despawn(fresh);
    EXPECT_EQ(pool.freeCount("HitEfx"), 1);
}

TEST_F(ObjectPoolTest, ForeignObjectIsDestroyedAndUnknownTemplateGivesNull) {
    GameObject* stray = GameObject::Create("stray");
    // The pool did not lend this object, so it is destroyed instead of being kept for reuse. The
    // null that follows is accepted and changes nothing.
    pool.Despawn(stray);
    pool.Despawn(nullptr);
    engine.Tick(1.f / 60);
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_EQ(pool.Spawn("Nope", Vector3(0), IdentityRotation()), nullptr);
    EXPECT_EQ(pool.freeCount("Nope"), 0);
}

TEST_F(ObjectPoolTest, PrewarmedInstancesAwakeAtTheirFirstSpawn) {
    pool.Prewarm("HitEfx", 3);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool.freeCount("HitEfx"), 3);
    GameObject* a = pool.Spawn("HitEfx", Vector3(7, 0, 0), IdentityRotation());
    EXPECT_EQ(builds, 3);
    // Had Awake run during Prewarm, it would have recorded the place of building and not (7, 0,
    // 0). Likewise a single enable shows that prewarming enabled nothing.
    EXPECT_EQ(a->GetComponent<Probe>()->positionInAwake, Vector3(7, 0, 0));
    EXPECT_EQ(a->GetComponent<Probe>()->enables, 1);
}

TEST_F(ObjectPoolTest, DespawnAllTakesEveryInstanceBack) {
    // Nothing is given back between the spawns, so these are four separate instances.
    for (int i = 0; i < 4; ++i) pool.Spawn("HitEfx", Vector3(0), IdentityRotation());
    pool.DespawnAll();
    EXPECT_EQ(pool.activeCount("HitEfx"), 0);
    EXPECT_EQ(pool.freeCount("HitEfx"), 4);
    // The pool's instances are the only objects in this engine, so the walk checks exactly those
    // four.
    for (const auto& obj : engine.objects()) EXPECT_FALSE(obj->activeSelf());
}

}  // namespace
}  // namespace engine
