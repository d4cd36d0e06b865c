// A behaviour attached to a GameObject. The engine calls the hooks in the frame order of
// engine/core/Engine.h; Awake when created (or first activated), Start once before the first
// Update.
#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    // Kept from the attach: an object's transform is made with it and lives as long.
    Transform& transform() const { return *transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine's body at once up to its first wait, then lets the scheduler resume it.
    // It stops when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults note that they are not overridden, so the engine stops calling them: most
    // components (transforms, UI nodes) have no per-frame work. Overrides must not call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Raised by the Animator on this object when a state reaches one of its timed events.
    virtual void OnAnimationEvent(const std::string& /*name*/) {}

protected:
    // A component whose Update has nothing to do for now leaves the Update pass; it must wake
    // itself as soon as work arrives. Enabling a component wakes it.
    void SleepUpdate();
    void WakeUpdate();

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    static constexpr unsigned char kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;
    static constexpr unsigned char kAllHooks = 7;
    unsigned char skipHooks_ = 0;    // hooks known to be the empty defaults
    unsigned char inHookLists_ = 0;  // hook lists of the engine holding this component
    unsigned char sleepHooks_ = 0;   // hooks put to sleep until woken
    // The hooks the engine's passes call now: running, started, not being destroyed, and
    // neither a default nor asleep. One byte, so that a pass tests one bit per entry; kept by
    // RefreshGate after every change of those fields.
    unsigned char hookGate_ = 0;
    bool ownsRoutines_ = false;  // started one at some point: only then is there any to stop

    unsigned char CurrentGate() const {
        bool runs = enableCalled_ && started_ && !IsDestroyPending();
        return runs ? static_cast<unsigned char>(kAllHooks & ~(skipHooks_ | sleepHooks_)) : 0;
    }
    void RefreshGate() { hookGate_ = CurrentGate(); }
    void SkipHook(unsigned char hook);
};

}  // namespace engine
