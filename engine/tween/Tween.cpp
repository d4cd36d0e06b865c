// The Tween facade and TweenHandle, both forwarding to the engine's TweenSystem.

#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// A handle may outlive the engine, so its existence is checked before Get(). Every other handle
// method goes through here, which is what turns calls on a stale handle into no-ops.
TweenSlot* TweenHandle::Resolve() const {
    if (!Engine::HasInstance()) return nullptr;
    return Engine::Get().tweens().Resolve(*this);
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // The ease is read again on each tick, so changing it midway reshapes the rest of the run from
    // the current progress.
    if (TweenSlot* s = Resolve()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Once the tween has started, the delay has been spent and its start value may have been read,
    // so a late call changes nothing. Negative delays count as 0.
    if (TweenSlot* s = Resolve(); s && !s->started) s->delay = std::max(seconds, 0.f);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    // Replaces any earlier callback rather than adding to it.
    if (TweenSlot* s = Resolve()) s->onUpdate = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenSlot* s = Resolve()) s->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill() {
    if (TweenSlot* s = Resolve()) Engine::Get().tweens().Kill(*s);
}

bool TweenHandle::IsActive() const {
    // Also true while the tween still waits for its delay.
    return Resolve() != nullptr;
}

TweenHandle Tween::Move(Transform& target, Vector3 to, float duration) {
    return Engine::Get().tweens().Move(target, to, duration);
}

TweenHandle Tween::LocalMove(Transform& target, Vector3 to, float duration) {
    return Engine::Get().tweens().LocalMove(target, to, duration);
}

TweenHandle Tween::Scale(Transform& target, Vector3 to, float duration) {
    return Engine::Get().tweens().Scale(target, to, duration);
}

TweenHandle Tween::Value(GameObject& owner, float from, float to, float duration,
                         std::function<void(float)> setter) {
    return Engine::Get().tweens().Value(owner, from, to, duration, std::move(setter));
}

void Tween::KillAll(const GameObject& owner) {
    Engine::Get().tweens().KillAll(owner);
}

}  // namespace engine
