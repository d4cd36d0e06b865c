// Slots, ticking and the callback order of the tweens.

#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Ids begin at 1, so a default-constructed handle, whose system_ is 0, does not match a system.
uint32_t g_nextSystemId = 1;
constexpr size_t kReserve = 256;
}  // namespace

TweenSystem::TweenSystem() : id_(g_nextSystemId++) {
    order_.reserve(kReserve);
    free_.reserve(kReserve);
}

// Takes a slot from the free list or grows the deque, which leaves references to existing slots
// valid. Only Compact feeds the free list, so a slot killed during the current tick is not reused
// while its callback may still be on the stack.
TweenHandle TweenSystem::Acquire(TweenSlot*& out) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    TweenSlot& s = slots_[index];
    // The generation must survive the reset: Kill has already raised it, and restarting at 1 could
    // make an old handle match the new tween.
    uint32_t generation = s.generation;
    s = TweenSlot{};
    s.generation = generation;
    s.live = true;
    // Inside Advance the counter already names the running tick, so this tween waits for the next.
    s.createdIn = advanceCount_;
    order_.push_back(index);
    out = &s;
    return TweenHandle(id_, index, generation);
}

TweenHandle TweenSystem::StartTransform(TweenKind kind, Transform& target, Vector3 to,
                                        float duration) {
    TweenSlot* s = nullptr;
    TweenHandle handle = Acquire(s);
    s->kind = kind;
    s->target = Ref<Transform>(&target);
    // Transform tweens record the owner as well, so KillAll(owner) finds them along with the value
    // tweens.
    s->owner = Ref<GameObject>(&target.gameObject());
    s->to = to;
    // A negative duration becomes 0, which finishes on the tween's first started tick.
    s->duration = std::max(duration, 0.f);
    return handle;
}

TweenHandle TweenSystem::Move(Transform& target, Vector3 to, float duration) {
    return StartTransform(TweenKind::Move, target, to, duration);
}

TweenHandle TweenSystem::LocalMove(Transform& target, Vector3 to, float duration) {
    return StartTransform(TweenKind::LocalMove, target, to, duration);
}

TweenHandle TweenSystem::Scale(Transform& target, Vector3 to, float duration) {
    return StartTransform(TweenKind::Scale, target, to, duration);
}

TweenHandle TweenSystem::Value(GameObject& owner, float from, float to, float duration,
                               std::function<void(float)> setter) {
    TweenSlot* s = nullptr;
    TweenHandle handle = Acquire(s);
    s->kind = TweenKind::Value;
    s->owner = Ref<GameObject>(&owner);
    s->fromValue = from;
    s->toValue = to;
    s->setter = std::move(setter);
    s->duration = std::max(duration, 0.f);
    return handle;
}

// The system id is compared before the slot index, since an index from another system could name
// an unrelated tween here. The returned pointer is for immediate use, as the slot can later be
// recycled.
TweenSlot* TweenSystem::Resolve(const TweenHandle& handle) {
    if (handle.system_ != id_ || handle.slot_ >= slots_.size()) return nullptr;
    TweenSlot& s = slots_[handle.slot_];
    return (s.live && s.generation == handle.generation_) ? &s : nullptr;
}

void TweenSystem::Kill(TweenSlot& slot) {
    if (!slot.live) return;
    // The slot keeps its callbacks until Compact: one of them may be running right now.
    slot.live = false;
    // Makes every existing handle to this tween stale at once, and tells Step that a callback
    // killed the tween it is running.
    ++slot.generation;
}

void TweenSystem::KillAll(const GameObject& owner) {
    // Kill only marks slots and leaves order_ alone, so this loop is valid even when called from a
    // callback during Advance.
    for (uint32_t index : order_) {
        TweenSlot& s = slots_[index];
        if (s.live && s.owner.get() == &owner) Kill(s);
    }
}

void TweenSystem::KillAll() {
    for (uint32_t index : order_) Kill(slots_[index]);
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (uint32_t index : order_) n += slots_[index].live ? 1 : 0;
    return n;
}

void TweenSystem::Advance(float deltaTime) {
    // A nested call would end in Compact, which clears callbacks that the outer tick may still be
    // running.
    assert(!advancing_ && "TweenSystem::Advance must not be called from a tween callback");
    advancing_ = true;
    ++advanceCount_;
    // By index and up to the count at the start: callbacks may append new tweens.
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenSlot& s = slots_[order_[i]];
        if (!s.live || s.createdIn == advanceCount_) continue;
        Step(s, deltaTime);
    }
    advancing_ = false;
    // Runs after the loop because it shortens order_ and recycles slots, both of which the loop
    // relies on staying put.
    Compact();
}

void TweenSystem::Step(TweenSlot& s, float deltaTime) {
    GameObject* owner = s.owner.get();
    Transform* target = s.target.get();
    if (!owner || (s.kind != TweenKind::Value && !target)) {
        Kill(s);  // its object was destroyed: dropped without callbacks
        return;
    }
    if (!s.started) {
        // With a delay of 0.2 and frames of 0.15, the first tick leaves 0.05 and returns; the
        // second reaches -0.10, so the tween starts with 0.10 already elapsed. Without a delay,
        // the first tick counts its whole frame.
        s.delay -= deltaTime;
        if (s.delay > 0) return;
        s.started = true;
        s.elapsed = -s.delay;  // the part of this frame after the delay ended
        switch (s.kind) {
            case TweenKind::Move:
                s.from = target->position();
                break;
            case TweenKind::LocalMove:
                s.from = target->localPosition;
                break;
            case TweenKind::Scale:
                s.from = target->localScale;
                break;
            case TweenKind::Value:
                break;
        }
    } else {
        s.elapsed += deltaTime;
    }

    // Tested before the division below, so a zero duration never divides by zero. With 0.1 elapsed
    // of 0.5, OutQuad gives k = 1 - 0.8 * 0.8 = 0.36, and a value going from 0 to 10 stands at
    // 3.6.
    bool last = s.elapsed >= s.duration;
    float k = last ? 1.f : EaseValue(s.ease, s.elapsed / s.duration);
    // Remembered before any callback runs; a different number afterwards means that the tween was
    // killed in between.
    uint32_t generation = s.generation;
    if (s.kind == TweenKind::Value) {
        float v = last ? s.toValue : s.fromValue + (s.toValue - s.fromValue) * k;
        if (s.setter) s.setter(v);
        if (s.generation != generation) return;  // the setter killed it
    } else {
        Vector3 v = last ? s.to : s.from + (s.to - s.from) * k;
        if (s.kind == TweenKind::Move)
            target->SetPosition(v);
        else if (s.kind == TweenKind::LocalMove)
            target->localPosition = v;
        else
            target->localScale = v;
    }
    if (s.onUpdate) s.onUpdate();
    // A kill inside OnUpdate on the last tick therefore also suppresses OnComplete.
    if (!last || s.generation != generation) return;
    // Done before OnComplete, so that it reads as inactive there and may start a new tween.
    Kill(s);
    if (s.onComplete) s.onComplete();
}

// Squeezes dead slots out of order_ in place, keeping creation order. The write position kept
// never passes the read position, so no unread index is overwritten: for A, dead B, C, the entry C
// moves to position 1 and B goes to the free list.
void TweenSystem::Compact() {
    size_t kept = 0;
    for (uint32_t index : order_) {
        TweenSlot& s = slots_[index];
        if (s.live) {
            order_[kept++] = index;
            continue;
        }
        // Let go of the callbacks' captures and the object references now that none runs.
        s.target.reset();
        s.owner.reset();
        s.setter = nullptr;
        s.onUpdate = nullptr;
        s.onComplete = nullptr;
        free_.push_back(index);
    }
    order_.resize(kept);
}

}  // namespace engine
