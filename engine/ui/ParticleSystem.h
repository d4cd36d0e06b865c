// A small particle emitter for effects (hits, merges, coins). It simulates in its Update with
// the scaled frame time; the renderer reads each alive particle through `particle(i)`; positions
// are in the world.
//
//   cycle:    `duration` seconds; emission at `rateOverTime` plus `bursts` at times within it;
//             a looping system starts a new cycle, a one-shot stops emitting and ends when its
//             last particle dies
//   spawn:    from the object's position, inside `shape` (a sphere moving outwards, or a cone
//             opening along the object's up axis)
//   particle: start lifetime, speed and size each drawn from a range; gravity pulls along -Y
//
// Deterministic from `seed`; no allocation after the first Update (maxParticles reserved).
// Particles are kept field by field (all x, all y, ...), so the step is a few passes down plain
// arrays that the compiler vectorises; a hit burst lives a quarter of a second on every hit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    // A value drawn uniformly between min and max; one number means a constant.
    struct Range {
        float min = 0, max = 0;
        Range() = default;
        Range(float v) : min(v), max(v) {}
        Range(float lo, float hi) : min(lo), max(hi) {}
    };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    enum class ShapeType { Sphere, Cone };
    struct Shape {
        ShapeType type = ShapeType::Cone;
        float radius = 0.5f;
        float angle = 25;  // cone half-angle in degrees
    };
    // One particle's state, as `particle(i)` reads it.
    struct Particle {
        Vector3 position{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        float size = 1;
        Color color;
        float age = 0;
        float lifetime = 1;
    };

    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the object is enabled (a pooled effect replays)
    Range startLifetime = 5;
    Range startSpeed = 5;
    Range startSize = 1;
    Color startColor;
    float gravity = 0;  // multiples of 9.81 down
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    Shape shape;
    int maxParticles = 1000;
    uint32_t seed = 1;

    // Restarts the cycle (from the seed) and keeps particles already alive.
    void Play();
    // Stops emitting; alive particles live out their lifetime unless `clear`.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    // True while emitting or while particles of a finished cycle are still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Alive particles only, 0 <= i < particleCount(), in no particular order.
    int particleCount() const { return count_; }
    Particle particle(int i) const;
    // Particles held without allocating.
    int capacity() const { return capacity_; }
    float time() const { return cycleTime_; }

    // Advances by `dt` seconds; Update calls it with the scaled frame time.
    void Simulate(float dt);
    // Emits `count` particles now (capped at maxParticles).
    void Emit(int count);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    ParticleSystem();
    ~ParticleSystem() override;
    // Every particle system that exists, in the order they were made, so the renderer finds
    // them without walking the scene.
    static const std::vector<ParticleSystem*>& all();

private:
    // The particles' fields, each an array of `capacity_` of which the first `count_` are alive.
    enum Field { kX, kY, kZ, kVelocityX, kVelocityY, kVelocityZ, kAge, kLifetime, kSize, kFields };

    float* field(Field f) { return fields_[f].data(); }
    void Reserve(int n);
    void ReseedIfPlayed();
    void Advance(float dt);
    void RemoveDead();
    void EmitOverCycle(float dt);
    void EmitBursts(float from, float to, bool includeFrom);

    std::vector<float> fields_[kFields];
    std::vector<Color> colors_;
    int count_ = 0;
    int capacity_ = 0;

    uint32_t rng_ = 1;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool firstStep_ = false;
    bool reseed_ = false;  // bursts at time 0 fire on the first step of a cycle
};

}  // namespace engine
