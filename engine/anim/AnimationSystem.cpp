// Registration lists and the advance of step 5.

#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

namespace {
// Starting capacity only; the lists can grow past it.
constexpr size_t kReserve = 256;

// Nulls the slot instead of erasing it, so the indices of a running Advance stay valid.
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    for (T*& p : list)
        if (p == item) p = nullptr;
}

// Leaves out the holes, so the count is right even before Advance has swept them.
template <class T>
size_t CountLive(const std::vector<T*>& list) {
    return list.size() - static_cast<size_t>(std::count(list.begin(), list.end(), nullptr));
}
}  // namespace

AnimationSystem::AnimationSystem() {
    animators_.reserve(kReserve);
    animations_.reserve(kReserve);
}

// The flag is set here, and OnEnable tests it to avoid a second entry. A component re-enabled
// during its own list's pass gets a slot past the starting count and waits for the next Advance.
void AnimationSystem::Register(Animator* animator) {
    assert(animator && !animator->registered_ && "Animator registered twice");
    animator->registered_ = true;
    animators_.emplace_back(animator);
}

void AnimationSystem::Unregister(Animator* animator) {
    animator->registered_ = false;
    Remove(animators_, animator);
    holes_ = true;
}

void AnimationSystem::Register(Animation* animation) {
    assert(animation && !animation->registered_ && "Animation registered twice");
    animation->registered_ = true;
    animations_.emplace_back(animation);
}

void AnimationSystem::Unregister(Animation* animation) {
    animation->registered_ = false;
    Remove(animations_, animation);
    holes_ = true;
}

size_t AnimationSystem::animatorCount() const {
    return CountLive(animators_);
}
size_t AnimationSystem::animationCount() const {
    return CountLive(animations_);
}

void AnimationSystem::Advance(float deltaTime) {
    // A nested call would sweep the holes and shift entries under the outer loop.
    assert(!advancing_ && "AnimationSystem::Advance must not be called from an animation event");
    advancing_ = true;
    // By index and up to the counts at the start: handlers may enable more animators.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Advance(deltaTime);
    // Counted only after the animators have run, so an Animation enabled by an animator event is
    // still advanced in this call.
    n = animations_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animation* a = animations_[i]) a->Advance(deltaTime);
    advancing_ = false;
    // Holes left by an Unregister outside Advance are swept here too. Erasing keeps the order of
    // the remaining entries.
    if (holes_) {
        std::erase(animators_, nullptr);
        std::erase(animations_, nullptr);
        holes_ = false;
    }
}

}  // namespace engine
