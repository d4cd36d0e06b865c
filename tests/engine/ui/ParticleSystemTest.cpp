// Particles: bursts and rates over game time, death by lifetime, seeded repeatability, no
// allocation once warm.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60;

ParticleSystem* MakeBurst(const char* name) {
    auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    ps->rateOverTime = 0;
    ps->bursts = {{.time = 0, .count = 12}, {.time = 0.5f, .count = 8}};
    ps->startLifetime = {0.8f, 1.2f};
    ps->startSpeed = {1, 3};
    ps->shape = {.type = ParticleSystem::ShapeType::Sphere, .radius = 0.5f};
    ps->gravity = 1;
    ps->seed = 7;
    return ps;
}

}  // namespace

TEST(ParticleSystem, BurstsEmitOnTimeAndParticlesDieByLifetime) {
    Engine engine;
    ParticleSystem* ps = MakeBurst("hit");
    engine.Tick(kFrame);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    while (Time::time() < 0.48f) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 12);
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_GE(p.lifetime, 0.8f);
        EXPECT_LE(p.lifetime, 1.2f);
    }
    // The first burst is gone by 1.2 s, the second by 1.7 s; then the system ends.
    while (Time::time() < 1.25f) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 8);
    while (Time::time() < 1.75f) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Time scale slows the simulation: a paused game keeps its particles.
    ps->Play();
    engine.Tick(kFrame);
    Time::SetTimeScale(0);
    for (int i = 0; i < 200; ++i) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST(ParticleSystem, SameSeedSameParticlesAndGravityPullsDown) {
    Engine engine;
    ParticleSystem* a = MakeBurst("a");
    ParticleSystem* b = MakeBurst("b");
    ParticleSystem* c = MakeBurst("c");
    c->seed = 8;
    engine.Tick(kFrame);
    float vy0 = a->particles[0].velocity.y;
    for (int i = 0; i < 20; ++i) engine.Tick(kFrame);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles[i].position, b->particles[i].position);
        EXPECT_EQ(a->particles[i].lifetime, b->particles[i].lifetime);
    }
    EXPECT_NE(a->particles[0].position, c->particles[0].position);
    EXPECT_NEAR(a->particles[0].velocity.y, vy0 - 9.81f * 20 * kFrame, 1e-3f);
    // Replaying restarts from the seed.
    a->Clear();
    a->Play();
    engine.Tick(kFrame);
    EXPECT_EQ(a->particles[0].lifetime, b->particles[0].lifetime);
}

TEST(ParticleSystem, LoopingRateReachesASteadyCountWithoutAllocating) {
    Engine engine;
    auto* ps = GameObject::Create("sparkles")->AddComponent<ParticleSystem>();
    ps->duration = 0.25f;  // many cycles: emission must carry across them
    ps->rateOverTime = 60;
    ps->startLifetime = 0.5f;
    ps->maxParticles = 100;
    engine.Tick(kFrame);
    const auto* storage = ps->particles.data();
    size_t capacity = ps->particles.capacity();
    EXPECT_EQ(capacity, 100u);
    for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
    // 60 per second living half a second.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_EQ(ps->particles.data(), storage);
    EXPECT_EQ(ps->particles.capacity(), capacity);

    ps->rateOverTime = 10000;  // capped, still no growth
    for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 100);
    EXPECT_EQ(ps->particles.data(), storage);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    engine.Tick(kFrame);
    EXPECT_GT(ps->particleCount(), 0);  // alive ones live on
    ps->gameObject().SetActive(false);  // back to the pool: cleared
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);  // spawned again: plays again
    engine.Tick(kFrame);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
}
