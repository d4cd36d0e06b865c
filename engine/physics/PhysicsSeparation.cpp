// Separation of solid bodies on the ground plane, the passes PhysicsWorld::Step picks by the
// number of bodies: every pair (few bodies), the pairs kept near (some), a grid (many). One
// translation unit, so the pair test and the row scan stay inline in every pass.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

int CellOf(float v, float cell) {
    return static_cast<int>(std::floor(v / cell));
}

size_t CellSlot(int x, int z, size_t mask) {
    auto h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(z) * 19349663u;
    return h & mask;
}

}  // namespace

namespace {

// How far past its reach the plain pass looks for a row's candidates.
float PlainMargin(float maxRadius) {
    return std::max(maxRadius * 0.25f, 0.01f);
}

// A body under a parent moves in world space; out of line, since most bodies are roots.
[[gnu::noinline]] void TranslateChild(Transform& t, float x, float y, float z) {
    t.Translate(Vector3(x, y, z));
}

}  // namespace

// The arrays of a step's bodies, read once for a whole pass.
struct PhysicsWorld::BodyView {
    float* x;
    float* z;
    const float* radius;
    float* moved;
    Transform* const* transform;

    // Moves body k by (dx, dy, dz): dy is the zero of the push's direction, scaled, so that a
    // position's bits come out as adding the whole vector gives them.
    void Shift(size_t k, float dx, float dy, float dz, float distance) const {
        Transform& t = *transform[k];
        if (t.parent()) [[unlikely]] {
            TranslateChild(t, dx, dy, dz);
        } else {
            t.localPosition.x += dx;
            t.localPosition.y += dy;
            t.localPosition.z += dz;
        }
        x[k] += dx;
        z[k] += dz;
        moved[k] += distance;
    }

    bool Overlap(size_t i, size_t j) const {
        const float dx = x[j] - x[i], dz = z[j] - z[i];
        const float reach = radius[i] + radius[j];
        return dx * dx + dz * dz < reach * reach;
    }

    // Apart out of line: most pairs tested do not overlap, and those tests stay compact.
    [[gnu::noinline]] void ApartOutOfLine(size_t i, size_t j, bool dynamicA, bool dynamicB) const {
        Apart(i, j, dynamicA, dynamicB);
    }

    // Pushes an overlapping pair apart.
    [[gnu::always_inline]] void Apart(size_t i, size_t j, bool dynamicA, bool dynamicB) const {
        const float dx = x[j] - x[i];
        const float dz = z[j] - z[i];
        const float reach = radius[i] + radius[j];
        const float d = std::sqrt(dx * dx + dz * dz);
        // Coincident centres: the body registered first goes to -X, the other to +X.
        float ux = 1, uz = 0;
        if (d > 1e-6f) {
            ux = dx / d;
            uz = dz / d;
        }
        const float overlap = reach - d;
        if (dynamicA) {
            const float share = dynamicB ? 0.5f : 1.f;
            const float k = -overlap * share;
            Shift(i, ux * k, 0.f * k, uz * k, overlap * share);
        }
        if (dynamicB) {
            const float share = dynamicA ? 0.5f : 1.f;
            const float k = overlap * share;
            Shift(j, ux * k, 0.f * k, uz * k, overlap * share);
        }
    }
};

PhysicsWorld::BodyView PhysicsWorld::View() {
    return {bodyX_.data(), bodyZ_.data(), bodyRadius_.data(), moved_.data(), bodyTransform_.data()};
}

inline float PhysicsWorld::Separate(size_t i, size_t j) {
    const bool dynamicA = dynamic_[i], dynamicB = dynamic_[j];
    if (!dynamicA && !dynamicB) return 0;
    // Two shapes of one body do not push each other.
    if (bodyTransform_[i] == bodyTransform_[j]) return 0;
    ++counts_.tested;
    const BodyView bodies = View();
    if (!bodies.Overlap(i, j)) return 0;
    bodies.ApartOutOfLine(i, j, dynamicA, dynamicB);
    ++counts_.pushed;
    return std::max(moved_[i], moved_[j]);
}

namespace {

// Four lanes of plain arithmetic (SSE on the desktop; split into scalars where there is none).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));

Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bit k set where lane k is true (all ones).
unsigned LaneBits(Int4 v) {
#if defined(__SSE__)
    __m128 f;
    std::memcpy(&f, &v, sizeof f);
    return static_cast<unsigned>(_mm_movemask_ps(f));
#else
    return (v[0] & 1u) | (v[1] & 2u) | (v[2] & 4u) | (v[3] & 8u);
#endif
}

Float4 Sqrt4(Float4 v) {
#if defined(__SSE__)
    __m128 f;
    std::memcpy(&f, &v, sizeof f);
    f = _mm_sqrt_ps(f);
    std::memcpy(&v, &f, sizeof v);
    return v;
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

}  // namespace

// Inline: a row of the plain pass is mostly this.
[[gnu::always_inline]] inline uint64_t PhysicsWorld::RowCandidates(size_t i, size_t from,
                                                                   size_t end, float margin) const {
    const float* xs = bodyX_.data();
    const float* zs = bodyZ_.data();
    const float* rs = bodyRadius_.data();
    const float x = xs[i], z = zs[i], r = rs[i] + margin;
    const Float4 x4 = {x, x, x, x}, z4 = {z, z, z, z}, r4 = {r, r, r, r};
    const size_t base = from & ~size_t{63};
    uint64_t bits = 0;
    // Blocks start right at `from`. Lanes of the last block past the word shift out of it (the
    // next word tests those bodies); lanes past the last body read padding.
    for (size_t b = from; b < end; b += 4) {
        Float4 dx = Load4(xs + b) - x4, dz = Load4(zs + b) - z4;
        Float4 reach = Load4(rs + b) + r4;
        Int4 near = dx * dx + dz * dz < reach * reach;
        bits |= static_cast<uint64_t>(LaneBits(near)) << (b - base);
    }
    return bits;
}

// RowCandidates when every body fits one word: blocks start right at `from` rather than on a
// multiple of 4, so a row tests no earlier bodies; lanes past the last body read padding.
[[gnu::always_inline]] inline uint64_t PhysicsWorld::RowFrom(size_t i, size_t from,
                                                             float margin) const {
    const float* xs = bodyX_.data();
    const float* zs = bodyZ_.data();
    const float* rs = bodyRadius_.data();
    const float x = xs[i], z = zs[i], r = rs[i] + margin;
    const Float4 x4 = {x, x, x, x}, z4 = {z, z, z, z}, r4 = {r, r, r, r};
    uint64_t bits = 0;
    for (size_t b = from; b < bodyCount_; b += 4) {
        Float4 dx = Load4(xs + b) - x4, dz = Load4(zs + b) - z4;
        Float4 reach = Load4(rs + b) + r4;
        Int4 near = dx * dx + dz * dz < reach * reach;
        bits |= static_cast<uint64_t>(LaneBits(near)) << b;
    }
    return bits;
}

// The same pass when every body fits one word: no word bounds to keep.
void PhysicsWorld::SeparateOneWord(float margin) {
    const size_t n = bodyCount_;
    for (size_t i = 0; i + 1 < n; ++i) {
        uint64_t bits = RowFrom(i, i + 1, margin);
        float movedHere = 0;
        while (bits) {
            size_t j = static_cast<size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            float before = moved_[i];
            Separate(i, j);
            movedHere += moved_[i] - before;
            if (movedHere > margin * 0.5f) {
                bits = j + 1 < n ? RowFrom(i, j + 1, margin) : 0;
                movedHere = 0;
            }
        }
    }
}

void PhysicsWorld::SeparateRows(size_t first, size_t from, float margin) {
    const size_t n = bodyCount_;
    for (size_t i = first; i + 1 < n; from = ++i + 1) {
        float movedHere = 0;
        while (from < n) {
            const size_t end = std::min(n, (from & ~size_t{63}) + 64);
            const size_t base = from & ~size_t{63};
            uint64_t bits = RowCandidates(i, from, end, margin);
            while (bits) {
                size_t j = base + static_cast<size_t>(std::countr_zero(bits));
                bits &= bits - 1;
                float before = moved_[i];
                Separate(i, j);
                movedHere += moved_[i] - before;
                if (movedHere > margin * 0.5f) {
                    bits = j + 1 < end ? RowCandidates(i, j + 1, end, margin) : 0;
                    movedHere = 0;
                }
            }
            from = end;
        }
    }
}

void PhysicsWorld::SeparateEveryPair(float maxRadius) {
    // A row's candidates are the later bodies within reach plus a margin; Separate decides.
    // The row goes a word of 64 bodies at a time. Pushes in the row move body i; once they add
    // up to half the margin the rest of the word is tested again from the moved centre, so no
    // pair that comes to touch is skipped.
    const float margin = PlainMargin(maxRadius);
    if (bodyCount_ <= 64)
        SeparateOneWord(margin);
    else
        SeparateRows(0, 1, margin);
}

void PhysicsWorld::FindNearPairs(float skin) {
    const size_t n = bodyCount_;
    near_.clear();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t from = i + 1; from < n;) {
            const size_t base = from & ~size_t{63};
            const size_t end = std::min(n, base + 64);
            for (uint64_t bits = RowCandidates(i, from, end, skin); bits; bits &= bits - 1) {
                const size_t j = base + static_cast<size_t>(std::countr_zero(bits));
                // Pairs that Separate would pass over whatever their distance are left out.
                if ((dynamic_[i] || dynamic_[j]) && bodyTransform_[i] != bodyTransform_[j])
                    near_.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(j),
                                     static_cast<unsigned char>(dynamic_[i] | dynamic_[j] << 1)});
            }
            from = end;
        }
    // With the padding lane, which matches the bodies' own.
    nearX_.assign(bodyX_.begin(), bodyX_.begin() + static_cast<std::ptrdiff_t>(n + 4));
    nearZ_.assign(bodyZ_.begin(), bodyZ_.begin() + static_cast<std::ptrdiff_t>(n + 4));
    nearRadius_.assign(bodyRadius_.begin(), bodyRadius_.begin() + static_cast<std::ptrdiff_t>(n));
    nearTransform_.assign(bodyTransform_.begin(),
                          bodyTransform_.begin() + static_cast<std::ptrdiff_t>(n));
    nearDynamic_.assign(dynamic_.begin(), dynamic_.begin() + static_cast<std::ptrdiff_t>(n));
    nearCount_ = n;
    nearSkin_ = skin;
    nearValid_ = true;
}

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

bool PhysicsWorld::DropLeftBodies() {
    // Whichever kept body a body is matched to, it is within its bound of where that one
    // stood, with the same shape and kind; that is all the kept pairs rest on.
    const size_t n = bodyCount_, kept = nearCount_;
    if (n > kept) return false;
    nearIndex_.resize(kept);
    size_t k = 0;
    for (size_t o = 0; o < kept; ++o) {
        if (k < n && nearTransform_[o] == bodyTransform_[k] &&
            SameBits(nearRadius_[o], bodyRadius_[k]) && nearDynamic_[o] == dynamic_[k]) {
            nearX_[k] = nearX_[o];
            nearZ_[k] = nearZ_[o];
            nearRadius_[k] = nearRadius_[o];
            nearTransform_[k] = nearTransform_[o];
            nearDynamic_[k] = nearDynamic_[o];
            nearIndex_[o] = static_cast<int>(k++);
        } else {
            nearIndex_[o] = -1;
        }
    }
    if (k != n) return false;
    for (size_t pad = n; pad < n + 4; ++pad) nearX_[pad] = nearZ_[pad] = kPadding;
    size_t w = 0;
    for (const NearPair& p : near_) {
        const int i = nearIndex_[p.i], j = nearIndex_[p.j];
        if (i >= 0 && j >= 0)
            near_[w++] = {static_cast<unsigned char>(i), static_cast<unsigned char>(j), p.kinds};
    }
    near_.resize(w);
    nearCount_ = n;
    return true;
}

bool PhysicsWorld::KeepNearPairs(float limit) {
    if (!nearValid_) return false;
    const size_t n = bodyCount_;
    if (n != nearCount_ || !SameBodies()) {
        if (!DropLeftBodies()) return false;
    }
    // Four at a time; the lanes past the last body compare padding with padding.
    const float* xs = bodyX_.data();
    const float* zs = bodyZ_.data();
    const float* x0 = nearX_.data();
    const float* z0 = nearZ_.data();
    float* moved = moved_.data();
    const Float4 limit4 = {limit, limit, limit, limit};
    Int4 far = {0, 0, 0, 0};
    for (size_t k = 0; k < n; k += 4) {
        const Float4 dx = Load4(xs + k) - Load4(x0 + k), dz = Load4(zs + k) - Load4(z0 + k);
        const Float4 d = Sqrt4(dx * dx + dz * dz);
        std::memcpy(moved + k, &d, sizeof d);
        far |= d > limit4;
    }
    return LaneBits(far) == 0;
}

bool PhysicsWorld::SameBodies() const {
    // A radius compares by its bits, as the pairs were found with exactly it.
    const size_t n = bodyCount_;
    return std::memcmp(bodyTransform_.data(), nearTransform_.data(), n * sizeof(Transform*)) == 0 &&
           std::memcmp(bodyRadius_.data(), nearRadius_.data(), n * sizeof(float)) == 0 &&
           std::memcmp(dynamic_.data(), nearDynamic_.data(), n) == 0;
}

void PhysicsWorld::SeparateNearPairs(float maxRadius) {
    // A pair left out stood more than its reach plus the skin apart. While neither body has
    // gone more than half the skin from there (moved_ bounds how far each has, pushes in this
    // pass included), it cannot overlap, so only the kept pairs need a test. A body that
    // goes past that ends the kept pairs: the rest of the pass is the plain one, and the next
    // step finds them again. The pairs are found again before a step too once a body has used
    // nine tenths of its room, so that a pass seldom ends early.
    // A skin of a body's width: measured on battles of 90, a wider one tests more pairs each
    // step than it saves in finding them, and a narrower one finds them too often.
    const float skin = std::max(2 * maxRadius, 0.02f);
    // A little under half, for the rounding of the distances the pairs were found from.
    const float limit = skin * 0.5f - 1e-3f;
    if (!SameBits(skin, nearSkin_) || !KeepNearPairs(limit * 0.9f)) {
        for (size_t k = 0; k < bodyCount_; ++k) moved_[k] = 0;
        FindNearPairs(skin);
        ++counts_.found;
    }
    const BodyView bodies = View();
    const NearPair* pairs = near_.data();
    const size_t count = near_.size();
    uint64_t pushed = 0;
    for (size_t k = 0; k < count; ++k) {
        const NearPair p = pairs[k];
        if (!bodies.Overlap(p.i, p.j)) continue;
        bodies.ApartOutOfLine(p.i, p.j, p.kinds & 1, p.kinds & 2);
        ++pushed;
        if (std::max(bodies.moved[p.i], bodies.moved[p.j]) <= limit) continue;
        counts_.tested += k + 1;
        counts_.pushed += pushed;
        nearValid_ = false;
        ++counts_.ended;
        SeparateRows(p.i, p.j + size_t{1}, PlainMargin(maxRadius));
        return;
    }
    counts_.tested += count;
    counts_.pushed += pushed;
}

void PhysicsWorld::BuildGrid(float cell) {
    const size_t n = bodyCount_;
    size_t slots = 16;
    while (slots < n * 2) slots *= 2;
    words_ = (n + 63) / 64;
    cellBits_.assign(slots * words_, 0);
    rowBits_.resize(words_);
    cellX_.resize(n);
    cellZ_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        cellX_[k] = CellOf(bodyX_[k], cell);
        cellZ_[k] = CellOf(bodyZ_[k], cell);
        size_t slot = CellSlot(cellX_[k], cellZ_[k], slots - 1);
        cellBits_[slot * words_ + k / 64] |= uint64_t{1} << (k % 64);
    }
}

void PhysicsWorld::GatherCandidates(size_t i, size_t after) {
    // Cells that share a slot only add candidates, which is harmless.
    const size_t first = after / 64;
    std::fill(rowBits_.begin() + static_cast<std::ptrdiff_t>(first), rowBits_.end(), 0);
    const size_t mask = cellBits_.size() / words_ - 1;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const uint64_t* cellRow =
                &cellBits_[CellSlot(cellX_[i] + dx, cellZ_[i] + dz, mask) * words_];
            for (size_t w = first; w < words_; ++w) rowBits_[w] |= cellRow[w];
        }
    // Only bodies after `after`.
    rowBits_[first] &= ~((uint64_t{2} << (after % 64)) - 1);
}

void PhysicsWorld::Rebin(size_t k, float cell) {
    const size_t mask = cellBits_.size() / words_ - 1;
    const int x = CellOf(bodyX_[k], cell), z = CellOf(bodyZ_[k], cell);
    const uint64_t bit = uint64_t{1} << (k % 64);
    cellBits_[CellSlot(cellX_[k], cellZ_[k], mask) * words_ + k / 64] &= ~bit;
    cellBits_[CellSlot(x, z, mask) * words_ + k / 64] |= bit;
    cellX_[k] = x;
    cellZ_[k] = z;
    moved_[k] = 0;
}

void PhysicsWorld::SeparateInGrid(float maxRadius) {
    // Pairs go in registration order. Each body stays within half the margin of where it was
    // binned: once its pushes add up past that, it moves to the cell of its centre. Bodies in
    // cells that are not neighbours were binned more than `cell` apart, the widest reach plus
    // the margin, so they cannot touch; skipping them changes nothing. When body i moves to
    // another cell mid-row, the rest of its row is gathered again from there.
    const float margin = std::max(maxRadius, 0.01f);
    const float cell = 2 * maxRadius + margin;
    // A little under half, for the rounding of the cell a centre falls in.
    const float rebinAt = margin * 0.5f - 1e-3f;
    BuildGrid(cell);
    const size_t n = bodyCount_;
    for (size_t i = 0; i + 1 < n; ++i) {
        GatherCandidates(i, i);
        for (size_t w = i / 64; w < words_; ++w)
            for (uint64_t bits = rowBits_[w]; bits;) {
                const size_t j = w * 64 + static_cast<size_t>(std::countr_zero(bits));
                bits &= bits - 1;
                Separate(i, j);
                if (moved_[j] > rebinAt) Rebin(j, cell);
                if (moved_[i] > rebinAt) {
                    Rebin(i, cell);
                    GatherCandidates(i, j);
                    bits = rowBits_[w];
                }
            }
    }
}

}  // namespace engine
