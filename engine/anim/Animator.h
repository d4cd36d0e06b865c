// Plays the named states of an AnimatorController and raises their timed events: each event
// calls OnAnimationEvent(name) on every component of this object when the state time crosses it.
// Advanced by the AnimationSystem in step 5 of the frame while enabled on an active object.
//
//   auto* anim = model->AddComponent<Animator>();
//   anim->controller = dinoController;  // shared by every instance of the template
//   anim->Play("Attack");               // from 0, even when "Attack" is already playing
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;  // state time per second of game time; negative counts as 0

    // Restarts `stateName` from 0. An unknown name (or no controller) is logged and changes
    // nothing. Called from an event handler, the rest of this advance's events are not fired.
    void Play(std::string_view stateName);

    // The state playing, or empty before the first state (and while disabled).
    const std::string& currentState() const;
    // Seconds into the current loop of the state.
    float stateTime() const { return time_; }
    // Completed loops plus the fraction of the current one; 1 once a one-shot state has ended.
    float normalizedTime() const;
    bool IsPlaying(std::string_view stateName) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    // Inline for the system's loop: most advances of a battle only move the time on, or have
    // nothing to do at all (a one-shot holding its last moment).
    void Advance(float deltaTime) {
        if (controller.get() == playing_.get()) {
            if (idle_) return;
            float end = time_ + std::max(0.f, deltaTime * speed);
            if (end < quietUntil_) {
                time_ = end;
                return;
            }
        }
        AdvanceFully(deltaTime);
    }
    // A controller swap, a fresh state, a wrap, an event due, or the end of a one-shot.
    void AdvanceFully(float deltaTime);
    void AdvanceState(float deltaTime);
    // The frame's advance when it fires an event, wraps a loop or is the state's first.
    void AdvanceThroughEvents(const AnimatorState& s, float remaining, bool loops);
    // Sets idle_ and quietUntil_ from the state and time; called whenever either changes.
    void PlanNextStop();
    const AnimatorState* state() const;
    void StartState(int index);
    // Delivers one event; false when the animator must stop firing for this advance.
    bool Fire(const AnimatorEvent& event, uint32_t playCount);

    std::shared_ptr<const AnimatorController> playing_;  // the controller `state_` indexes
    float time_ = 0;
    // An advance ending before this moment fires nothing and wraps nothing: the next event
    // after time_, or the state's length. -inf sends every advance the full way.
    float quietUntil_ = 0;
    bool idle_ = true;    // no state, or a one-shot that has played out
    bool fresh_ = false;  // no advance since Play: an event at time 0 is still due
    bool registered_ = false;
    int state_ = -1;
    int loops_ = 0;
    uint32_t playCount_ = 0;  // bumped by Play, so a handler's Play can be noticed
};

}  // namespace engine
