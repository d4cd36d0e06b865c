// Particles: bursts and rates over game time, death by lifetime, seeded repeatability, no
// allocation once warm, and every particle's state to the bit through pooling and pauses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

// A burst ball, rotated, with gravity.
ParticleSystem* MakeBall() {
    GameObject* ballObj = GameObject::Create("ball");
    ballObj->transform().SetPosition({1.5f, 0.25f, -3});
    ballObj->transform().SetEulerAngles({20, 35, -10});
    auto* ball = ballObj->AddComponent<ParticleSystem>();
    ball->loop = false;
    ball->duration = 1;
    ball->rateOverTime = 0;
    ball->bursts = {{.time = 0, .count = 12}, {.time = 0.5f, .count = 8}};
    ball->startLifetime = {0.8f, 1.2f};
    ball->startSpeed = {1, 3};
    ball->startSize = {0.2f, 0.4f};
    ball->shape = {.type = ParticleSystem::ShapeType::Sphere, .radius = 0.5f};
    ball->gravity = 1;
    ball->seed = 7;
    return ball;
}

// A looping cone whose rate reaches its cap.
ParticleSystem* MakeCone() {
    GameObject* coneObj = GameObject::Create("cone");
    coneObj->transform().SetEulerAngles({-30, 0, 15});
    auto* cone = coneObj->AddComponent<ParticleSystem>();
    cone->duration = 0.25f;
    cone->rateOverTime = 90;
    cone->startLifetime = {0.2f, 0.7f};
    cone->startSpeed = {1, 4};
    cone->startSize = {0.1f, 0.3f};
    cone->startColor = {0.5f, 0.9f, 1, 0.75f};
    cone->shape = {.type = ParticleSystem::ShapeType::Cone, .radius = 0.4f, .angle = 30};
    cone->gravity = -0.3f;
    cone->maxParticles = 40;  // reached: the rate is capped
    cone->seed = 3;
    return cone;
}

// The hit effect, lent again and again by the pool.
ParticleSystem* MakeHit() {
    GameObject* hitObj = GameObject::Create("hit");
    auto* hit = hitObj->AddComponent<ParticleSystem>();
    hit->duration = 0.3f;
    hit->loop = false;
    hit->rateOverTime = 0;
    hit->bursts = {{.time = 0, .count = 8}};
    hit->startLifetime = {0.18f, 0.3f};
    hit->startSpeed = {2, 4};
    hit->startSize = {0.105f, 0.15f};
    hit->gravity = 0.5f;
    hit->shape.type = ParticleSystem::ShapeType::Sphere;
    hit->shape.radius = 0.2f;
    hit->maxParticles = 8;
    return hit;
}

ParticleSystem* MakeStill() {
    // Unrotated at a -0, with no radius and no speed: every offset and velocity is a signed zero.
    GameObject* stillObj = GameObject::Create("still");
    stillObj->transform().SetPosition({-0.f, 1, 2});
    auto* still = stillObj->AddComponent<ParticleSystem>();
    still->duration = 0.5f;
    still->rateOverTime = 30;
    still->startLifetime = 0.4f;
    still->startSpeed = 0;
    still->shape = {.type = ParticleSystem::ShapeType::Sphere, .radius = 0};
    still->gravity = 0;
    return still;
}

// Four systems through pooling, a cap, a pause, a speed-up and a restart; the hash covers every
// field of every particle in array order after every frame.
uint64_t RunAndHash() {
    Engine engine;
    ParticleSystem* ball = MakeBall();
    ParticleSystem* cone = MakeCone();
    ParticleSystem* hit = MakeHit();
    GameObject* hitObj = &hit->gameObject();
    ParticleSystem* still = MakeStill();

    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
    };
    for (int frame = 0; frame < 240; ++frame) {
        if (frame % 11 == 0) {  // lent again by the pool, somewhere else
            hitObj->SetActive(false);
            hitObj->transform().SetPosition({0.3f * static_cast<float>(frame % 7), 0.5f, -1});
            hitObj->SetActive(true);
        }
        if (frame == 50) ball->Emit(5);
        if (frame == 100) Time::SetTimeScale(0);
        if (frame == 110) Time::SetTimeScale(1.7f);
        if (frame == 120) ball->Stop();
        if (frame == 150) cone->Play();
        if (frame == 200) cone->Stop();
        engine.Tick(kFrame);
        for (ParticleSystem* ps : {ball, cone, hit, still}) {
            mix(static_cast<float>(ps->particleCount()));
            for (int i = 0; i < ps->particleCount(); ++i) {
                const ParticleSystem::Particle p = ps->particle(i);
                for (float f : {p.position.x, p.position.y, p.position.z, p.velocity.x,
                                p.velocity.y, p.velocity.z, p.size, p.color.r, p.color.g, p.color.b,
                                p.color.a, p.age, p.lifetime})
                    mix(f);
            }
        }
    }
    Time::SetTimeScale(1);
    return hash;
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
    for (int i = 0; i < ps->particleCount(); ++i) {
        const ParticleSystem::Particle p = ps->particle(i);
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
    float vy0 = a->particle(0).velocity.y;
    for (int i = 0; i < 20; ++i) engine.Tick(kFrame);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particle(i).position, b->particle(i).position);
        EXPECT_EQ(a->particle(i).lifetime, b->particle(i).lifetime);
    }
    EXPECT_NE(a->particle(0).position, c->particle(0).position);
    EXPECT_NEAR(a->particle(0).velocity.y, vy0 - 9.81f * 20 * kFrame, 1e-3f);
    // Replaying restarts from the seed.
    a->Clear();
    a->Play();
    engine.Tick(kFrame);
    EXPECT_EQ(a->particle(0).lifetime, b->particle(0).lifetime);
}

TEST(ParticleSystem, LoopingRateReachesASteadyCountWithoutAllocating) {
    Engine engine;
    auto* ps = GameObject::Create("sparkles")->AddComponent<ParticleSystem>();
    ps->duration = 0.25f;  // many cycles: emission must carry across them
    ps->rateOverTime = 60;
    ps->startLifetime = 0.5f;
    ps->maxParticles = 100;
    engine.Tick(kFrame);
    EXPECT_EQ(ps->capacity(), 100);
    for (int i = 0; i < 120; ++i) engine.Tick(kFrame);
    // 60 per second living half a second.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_EQ(ps->capacity(), 100);

    ps->rateOverTime = 10000;  // capped, still no growth
    for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 100);
    EXPECT_EQ(ps->capacity(), 100);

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

TEST(ParticleSystem, EveryParticleExactlyAsBefore) {
    // Taken from the particle-by-particle step and emission this replaced: any change to the
    // rounding, to the order of the draws or to the order of the particles shows here.
    EXPECT_EQ(RunAndHash(), 0x16add18f1b0ca7bdull);
}
