// The colliders of the running scene, in registration order: ray casts against them and, after
// the FixedUpdates of every fixed step, the separation of solid bodies on the ground plane.
//
// Separation: every overlapping pair of solid bodies (non-trigger colliders whose object has a
// non-kinematic Rigidbody) is pushed apart on XZ along the line between their centres, half the
// overlap each; against a static collider (non-trigger, no non-kinematic Rigidbody) the body
// moves the whole overlap. A box counts as its bounding circle on XZ. Triggers never push and Y
// is never touched. Pairs go in registration order, one pass per step, so runs repeat exactly.
// A few bodies take the plain pass over every pair, its overlap tests a row at a time, four at
// once, on packed numbers. From kNearPairBodies on, the pairs that may touch (within their
// reach plus a skin) are found that way and kept over the steps while every body stays within
// half the skin of where it was then, so a step tests only those. Past kPlainPassBodies a grid
// over the ground plane finds the pairs that can touch. All of them skip only pairs that
// cannot overlap, in the same order, so the result is the plain pass's.
// Known limit: a large non-trigger static box pushes bodies out of its whole bounding circle, so
// surfaces that bodies stand on should be triggers (it also widens the grid's cells).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

class Collider;
class SphereCollider;
class Transform;

class PhysicsWorld {
public:
    static constexpr int kAllLayers = ~0;

    // Called by Collider as it is enabled and disabled; nothing else needs to.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Nearest hit among registered colliders whose layer is in `layerMask` (triggers included).
    // Equal distances go to the collider registered first.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = kAllLayers) const;
    // Every hit, nearest first, into `out` (cleared first). Returns the count.
    int RaycastAll(const Ray& ray, std::vector<RaycastHit>& out,
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   int layerMask = kAllLayers) const;

    // After the FixedUpdates of each fixed step: pushes solid bodies apart.
    void Step();

    // Running totals of the separation, for benchmarks: steps with a body that moves, the
    // bodies those steps held, the pairs tested exactly and the pairs pushed apart; steps that
    // found the near pairs anew, and passes that left them for the plain pass part way.
    struct SeparationCounts {
        uint64_t steps = 0, bodies = 0, tested = 0, pushed = 0, found = 0, ended = 0;
    };
    const SeparationCounts& separationCounts() const { return counts_; }

private:
    static bool InMask(const Collider* c, int layerMask);
    // Up to this many bodies the plain pass is cheaper than the grid: a battle of 90 units
    // stands within a few cells, so the grid tests nearly every pair anyway, one at a time
    // and with its cells to keep (measured: 2.5 times the plain pass's instructions at 90).
    static constexpr size_t kPlainPassBodies = 128;
    // From this many bodies on, the near pairs kept between steps cost less than the plain pass.
    static constexpr size_t kNearPairBodies = 24;
    // Where the lane of bodies past the last one stands: far from everything.
    static constexpr float kPadding = 1e18f;
    // Fills the bodies of this step from the registered colliders; returns whether any moves.
    bool GatherBodies(float& maxRadius);
    void SeparateEveryPair(float maxRadius);
    // The plain pass from pair (first, from) on, a word of 64 bodies at a time.
    void SeparateRows(size_t first, size_t from, float margin);
    void SeparateNearPairs(float maxRadius);
    // Whether the kept pairs hold for this step's bodies; sets each body's moved_ to how far
    // it can be from where the pairs were found (at most `limit`).
    bool KeepNearPairs(float limit);
    // The kept bodies to this step's when some have left (and none came), as when one is
    // disabled.
    bool DropLeftBodies();
    // Whether this step's bodies are the kept ones, in the same order, shape and kind.
    bool SameBodies() const;
    void FindNearPairs(float skin);
    // The plain pass when every body fits one word of 64.
    void SeparateOneWord(float margin);
    uint64_t RowFrom(size_t i, size_t from, float margin) const;
    // Bit k: body base + k in [from, end) may touch body i (reach plus `margin`), where base
    // is `from` rounded down to a multiple of 64 and end - base <= 64.
    uint64_t RowCandidates(size_t i, size_t from, size_t end, float margin) const;
    void BuildGrid(float cell);
    // Into rowBits_: the bodies after `after` in the cells around body i.
    void GatherCandidates(size_t i, size_t after);
    // Moves body k to the cell of its centre and restarts its count of pushes.
    void Rebin(size_t k, float cell);
    void SeparateInGrid(float maxRadius);
    // Pushes bodies i and j apart if they overlap; returns how far either moved.
    float Separate(size_t i, size_t j);
    struct BodyView;
    BodyView View();

    std::vector<Collider*> colliders_;
    // Beside each registered collider: its sphere (found once), so the step needs no virtual
    // call for the common shape, and for a root sphere the offset of its centre from the
    // position and its radius, with the numbers they were worked from.
    struct Shape {
        const SphereCollider* sphere = nullptr;
        bool noted = false;
        Quaternion rotation;
        Vector3 scale, center;
        float radius = 0;
        Vector3 offset;
        float groundRadius = 0;
        bool SameAs(const Transform& t, const SphereCollider& s) const;
        void Note(const Transform& t, const SphereCollider& s);
    };
    std::vector<Shape> shapes_;
    // The bodies of a step, one array per field, followed by a lane of four bodies far away
    // from everything, so a block of four may start anywhere. Only X and Z of a centre take
    // part. Reused, so that a battle
    // allocates nothing.
    size_t bodyCount_ = 0;
    std::vector<float> bodyX_, bodyZ_, bodyRadius_;
    // Distance pushed so far in this pass (the grid's: since binned), an upper bound.
    std::vector<float> moved_;
    std::vector<Transform*> bodyTransform_;
    std::vector<unsigned char> dynamic_;
    std::vector<int> cellX_, cellZ_;
    // Per grid slot, a bit for each body in it; rowBits_ holds one body's candidates.
    std::vector<uint64_t> cellBits_, rowBits_;
    size_t words_ = 0;
    // The near pairs (i < j, in pass order) and the bodies they were found for: their shape,
    // kind and where they stood. Valid while nearValid_.
    struct NearPair {
        unsigned char i, j;
        unsigned char kinds;  // bit 0: body i moves; bit 1: body j moves
    };
    static_assert(kPlainPassBodies <= 256, "a near pair numbers its bodies in a byte");
    std::vector<NearPair> near_;
    bool nearValid_ = false;
    float nearSkin_ = 0;
    size_t nearCount_ = 0;
    std::vector<float> nearX_, nearZ_, nearRadius_;
    std::vector<Transform*> nearTransform_;
    std::vector<unsigned char> nearDynamic_;
    std::vector<int> nearIndex_;
    SeparationCounts counts_;
};

}  // namespace engine
