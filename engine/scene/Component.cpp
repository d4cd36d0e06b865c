#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyPending() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    // Disabling a component alone leaves its routines running.
    if (on && !enableCalled_) {
        Engine::Get().MarkRunning(this);
        OnEnable();
    } else if (!on && enableCalled_) {
        Engine::Get().MarkStopped(this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    ownsRoutines_ = true;
    RoutineHandle handle = Engine::Get().routines().Start(std::move(routine), this);
    // The body may have switched its own object off before its first wait.
    if (!gameObject_->activeInHierarchy() || IsDestroyPending())
        Engine::Get().routines().StopAllOf(this);
    return handle;
}

// Out of line, so that the engine's passes do not guess at the default before each call.
void Component::Update() {
    SkipHook(kSkipUpdate);
}

void Component::FixedUpdate() {
    SkipHook(kSkipFixedUpdate);
}

void Component::LateUpdate() {
    SkipHook(kSkipLateUpdate);
}

void Component::SkipHook(unsigned char hook) {
    skipHooks_ |= hook;
    RefreshGate();
    Engine::Get().HooksLeft(hook);
}

void Component::SleepUpdate() {
    if (sleepHooks_ & kSkipUpdate) return;
    sleepHooks_ |= kSkipUpdate;
    RefreshGate();
    Engine::Get().HooksLeft(kSkipUpdate);
}

void Component::WakeUpdate() {
    if (!(sleepHooks_ & kSkipUpdate)) return;
    sleepHooks_ &= static_cast<unsigned char>(~kSkipUpdate);
    RefreshGate();
    if (enableCalled_) Engine::Get().RelistHooks(this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Engine::Get().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (ownsRoutines_) Engine::Get().routines().StopAllOf(this);
}

}  // namespace engine
