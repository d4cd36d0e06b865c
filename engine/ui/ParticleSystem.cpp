#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/DrawCubeRoot.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// xorshift32: the same numbers on every platform, unlike the standard distributions. Emission
// draws from a local copy of the system's state, which the compiler keeps in a register.
struct Xorshift {
    uint32_t state;
    float Next01() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.f / 16777216.f);
    }
    float Draw(const ParticleSystem::Range& r) { return r.min + (r.max - r.min) * Next01(); }
};

// Finite and not zero, from the bits: the magnitude's bits less one fall below the largest
// float's only for those.
bool FiniteNonZero(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits & 0x7FFFFFFFu) - 1u < 0x7F7FFFFFu;
}

// q * v. A rotation without an axis part (a pooled effect's, spawned unrotated) only adds zeros
// to v in that formula, which leaves every finite component other than a zero as it is.
struct Rotation {
    Quaternion q;
    bool noAxis = q.x == 0 && q.y == 0 && q.z == 0 && std::isfinite(q.w);

    Vector3 operator*(const Vector3& v) const {
        const bool plain = FiniteNonZero(v.x) & FiniteNonZero(v.y) & FiniteNonZero(v.z);
        return noAxis && plain ? v : q * v;
    }
};

// Ages and moves n particles; returns how many reached their lifetime. The arrays do not
// overlap, which lets the compiler do four particles at a time.
int Step(float* __restrict x, float* __restrict y, float* __restrict z, float* __restrict vx,
         float* __restrict vy, float* __restrict vz, float* __restrict age,
         const float* __restrict lifetime, int n, float dt, float pull) {
    int dying = 0;
    for (int i = 0; i < n; ++i) {
        age[i] += dt;
        dying += age[i] >= lifetime[i];
        // The pull is the vector (0, pull, 0): x + 0 still turns a -0 into +0.
        vx[i] += 0.f;
        vy[i] += pull;
        vz[i] += 0.f;
        x[i] += vx[i] * dt;
        y[i] += vy[i] * dt;
        z[i] += vz[i] * dt;
    }
    return dying;
}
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
    if (!playing_ && count_ == 0) SleepUpdate();  // until the next Play or Emit
}

ParticleSystem::Particle ParticleSystem::particle(int i) const {
    assert(i >= 0 && i < count_ && "particle(i) takes 0 <= i < particleCount()");
    const auto at = [this, i](Field f) { return fields_[f][static_cast<size_t>(i)]; };
    return {.position = {at(kX), at(kY), at(kZ)},
            .velocity = {at(kVelocityX), at(kVelocityY), at(kVelocityZ)},
            .size = at(kSize),
            .color = colors_[static_cast<size_t>(i)],
            .age = at(kAge),
            .lifetime = at(kLifetime)};
}

void ParticleSystem::Reserve(int n) {
    if (capacity_ >= n) return;
    for (std::vector<float>& f : fields_) f.resize(static_cast<size_t>(n));
    colors_.resize(static_cast<size_t>(n));
    capacity_ = n;
}

void ParticleSystem::ReseedIfPlayed() {
    if (!reseed_) return;
    // Mixed first: xorshift's early outputs from small seeds are nearly alike.
    uint32_t x = seed * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    rng_ = x ? x : 1;  // xorshift sticks at zero
    reseed_ = false;
}

void ParticleSystem::Emit(int count) {
    WakeUpdate();
    ReseedIfPlayed();
    if (capacity() < maxParticles) Reserve(maxParticles);
    const int n = std::min(count, maxParticles - count_);
    if (n <= 0) return;
    const Vector3 origin = transform().position();
    const Rotation rot{transform().rotation()};
    const Shape s = shape;
    const Range speed = startSpeed, life = startLifetime, size = startSize;
    Xorshift rng{rng_};
    float *x = field(kX), *y = field(kY), *z = field(kZ);
    float *vx = field(kVelocityX), *vy = field(kVelocityY), *vz = field(kVelocityZ);
    float *age = field(kAge), *lifetime = field(kLifetime), *sizes = field(kSize);
    for (int i = count_; i < count_ + n; ++i) {
        Vector3 dir, offset;
        if (s.type == ShapeType::Sphere) {
            // A uniform direction, then a distance with uniform density inside the ball.
            float h = rng.Next01() * 2 - 1, a = rng.Next01() * 2 * kPi;
            float r = std::sqrt(std::max(0.f, 1 - h * h));
            dir = {r * Mathf::Cos(a), h, r * Mathf::Sin(a)};
            offset = dir * (s.radius * DrawCubeRoot(rng.Next01()));
        } else {
            // A point on the base disc; its direction leans out by up to the cone's angle.
            float a = rng.Next01() * 2 * kPi, d = std::sqrt(rng.Next01());
            Vector3 radial{Mathf::Cos(a), 0, Mathf::Sin(a)};
            offset = radial * (s.radius * d);
            float tilt = s.angle * (kPi / 180.f) * d;
            dir = Vector3(0, Mathf::Cos(tilt), 0) + radial * Mathf::Sin(tilt);
        }
        const Vector3 position = origin + rot * offset;
        const Vector3 velocity = rot * dir * rng.Draw(speed);
        x[i] = position.x;
        y[i] = position.y;
        z[i] = position.z;
        vx[i] = velocity.x;
        vy[i] = velocity.y;
        vz[i] = velocity.z;
        age[i] = 0;
        lifetime[i] = std::max(rng.Draw(life), 1e-4f);
        sizes[i] = rng.Draw(size);
        colors_[static_cast<size_t>(i)] = startColor;
    }
    count_ += n;
    rng_ = rng.state;
}

void ParticleSystem::EmitBursts(float from, float to, bool includeFrom) {
    for (const Burst& b : bursts)
        if ((b.time > from || (includeFrom && b.time == from)) && b.time <= to) Emit(b.count);
}

void ParticleSystem::Advance(float dt) {
    const float pull = -kGravity * gravity * dt;
    const int dying = Step(field(kX), field(kY), field(kZ), field(kVelocityX), field(kVelocityY),
                           field(kVelocityZ), field(kAge), field(kLifetime), count_, dt, pull);
    if (dying > 0) RemoveDead();
}

void ParticleSystem::RemoveDead() {
    const float* age = field(kAge);
    const float* lifetime = field(kLifetime);
    for (int i = 0; i < count_;) {
        if (!(age[i] >= lifetime[i])) {
            ++i;
            continue;
        }
        // Swap-remove: the last one takes the dead one's place, and is looked at next.
        const auto at = static_cast<size_t>(i), last = static_cast<size_t>(--count_);
        for (std::vector<float>& f : fields_) f[at] = f[last];
        colors_[at] = colors_[last];
    }
}

void ParticleSystem::Simulate(float dt) {
    // Neither emitting nor anything alive: nothing to do (a pooled effect between uses).
    if (!playing_ && count_ == 0) return;
    if (dt < 0) dt = 0;
    // Age and move what is alive first, so a particle born this step starts at age 0.
    if (count_ > 0) Advance(dt);
    if (emitting_) EmitOverCycle(dt);
    if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::EmitOverCycle(float dt) {
    ReseedIfPlayed();
    if (capacity() < maxParticles) Reserve(maxParticles);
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
        if (n > 0) Emit(n);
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

}  // namespace engine
