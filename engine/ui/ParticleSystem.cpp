#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

static std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

ParticleSystem::ParticleSystem() {
    Registry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    std::erase(Registry(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::all() {
    return Registry();
}

float ParticleSystem::Random01() {
    // xorshift32: the same numbers on every platform, unlike the standard distributions.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play() {
    // Seeded at the first emission, not here: playOnAwake runs before the builder sets `seed`.
    reseed_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    playing_ = emitting_ = true;
    firstStep_ = true;
    WakeUpdate();
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
    if (!playing_ && particles.empty()) SleepUpdate();  // until the next Play or Emit
}

void ParticleSystem::Emit(int count) {
    WakeUpdate();
    if (reseed_) {
        // Mixed first: xorshift's early outputs from small seeds are nearly alike.
        uint32_t x = seed * 0x9E3779B9u;
        x ^= x >> 16;
        x *= 0x85EBCA6Bu;
        x ^= x >> 13;
        rng_ = x ? x : 1;  // xorshift sticks at zero
        reseed_ = false;
    }
    if (static_cast<int>(particles.capacity()) < maxParticles) particles.reserve(maxParticles);
    Vector3 origin = transform().position();
    Quaternion rot = transform().rotation();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        Particle p;
        Vector3 dir, offset;
        if (shape.type == ShapeType::Sphere) {
            // A uniform direction, then a distance with uniform density inside the ball.
            float z = Random01() * 2 - 1, a = Random01() * 2 * kPi;
            float r = std::sqrt(std::max(0.f, 1 - z * z));
            dir = {r * Mathf::Cos(a), z, r * Mathf::Sin(a)};
            offset = dir * (shape.radius * Mathf::Cbrt(Random01()));
        } else {
            // A point on the base disc; its direction leans out by up to the cone's angle.
            float a = Random01() * 2 * kPi, d = std::sqrt(Random01());
            Vector3 radial{Mathf::Cos(a), 0, Mathf::Sin(a)};
            offset = radial * (shape.radius * d);
            float tilt = shape.angle * (kPi / 180.f) * d;
            dir = Vector3(0, Mathf::Cos(tilt), 0) + radial * Mathf::Sin(tilt);
        }
        p.position = origin + rot * offset;
        p.velocity = rot * dir * Draw(startSpeed);
        p.lifetime = std::max(Draw(startLifetime), 1e-4f);
        p.size = Draw(startSize);
        p.color = startColor;
        particles.push_back(p);
    }
}

void ParticleSystem::EmitBursts(float from, float to, bool includeFrom) {
    for (const Burst& b : bursts)
        if ((b.time > from || (includeFrom && b.time == from)) && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float dt) {
    // Neither emitting nor anything alive: nothing to do (a pooled effect between uses).
    if (!playing_ && particles.empty()) return;
    if (dt < 0) dt = 0;
    // Age and move what is alive first, so a particle born this step starts at age 0.
    Vector3 pull{0, -kGravity * gravity * dt, 0};
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles.back();  // swap-remove: no shifting, no allocation
            particles.pop_back();
            continue;
        }
        p.velocity += pull;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        float len = std::max(duration, 1e-3f);
        float remaining = dt;
        // A long frame may cross several cycles of a looping system.
        while (emitting_) {
            float from = cycleTime_;
            float to = std::min(from + remaining, len);
            EmitBursts(from, to, firstStep_);
            firstStep_ = false;
            emitCarry_ += rateOverTime * (to - from);
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            remaining -= to - from;
            cycleTime_ = to;
            if (to < len) break;
            if (!loop) {
                emitting_ = false;
                break;
            }
            cycleTime_ = 0;
            firstStep_ = true;
            if (remaining <= 0) break;
        }
    }
    if (!emitting_ && particles.empty()) playing_ = false;
}

}  // namespace engine
