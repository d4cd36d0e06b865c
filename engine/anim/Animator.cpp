// State time, looping and event firing of the Animator.
//
// An event at time e of a looping state of length L happens at e + k*L for every loop k, and
// fires when an advance moves the unwrapped time from before it to at or past it. So an event
// at L and the next loop's event at 0 both fire when a loop ends, in that order.

#include "engine/anim/Animator.h"

#include <algorithm>
#include <limits>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Bad data guard: a tiny looping length and a long frame would otherwise spin here.
constexpr int kMaxLoopsPerAdvance = 1000;
const std::string kNoState;
}  // namespace

const AnimatorState* Animator::state() const {
    if (!playing_ || state_ < 0 || state_ >= static_cast<int>(playing_->states().size()))
        return nullptr;
    return &playing_->states()[state_];
}

const std::string& Animator::currentState() const {
    const AnimatorState* s = state();
    return s ? s->name : kNoState;
}

bool Animator::IsPlaying(std::string_view stateName) const {
    const AnimatorState* s = state();
    return s && s->name == stateName;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = state();
    if (!s) return 0;
    if (s->length <= 0) return 1;
    return static_cast<float>(loops_) + time_ / s->length;
}

void Animator::StartState(int index) {
    playing_ = controller;
    state_ = index;
    time_ = 0;
    loops_ = 0;
    fresh_ = true;
    ++playCount_;
    PlanNextStop();
}

void Animator::Play(std::string_view stateName) {
    if (!controller) {
        Log::Error("Animator on '" + gameObject().name + "': Play('" + std::string(stateName) +
                   "') without a controller");
        return;
    }
    int index = controller->FindState(stateName);
    if (index < 0) {
        Log::Error("Animator on '" + gameObject().name + "': no state '" + std::string(stateName) +
                   "'");
        return;
    }
    StartState(index);
}

void Animator::OnEnable() {
    if (!registered_) Engine::Get().animation().Register(this);
    // A state played while disabled is kept; otherwise each enable starts the default state.
    if (!state() && controller) {
        int index = controller->DefaultStateIndex();
        if (index >= 0) StartState(index);
    }
}

void Animator::OnDisable() {
    if (registered_) Engine::Get().animation().Unregister(this);
    playing_.reset();
    state_ = -1;
    time_ = 0;
    loops_ = 0;
    PlanNextStop();
}

void Animator::PlanNextStop() {
    const AnimatorState* s = state();
    const bool loops = s && s->loop && s->length > 0;
    idle_ = !s || (!loops && !fresh_ && time_ >= s->length);
    if (idle_) return;
    constexpr float kAlways = -std::numeric_limits<float>::infinity();
    if (fresh_) {
        quietUntil_ = kAlways;  // the events at 0 are still due
        return;
    }
    // The events are in time order: the first one after time_ is the next to fire.
    quietUntil_ = s->length;
    for (const AnimatorEvent& e : s->events) {
        if (e.time <= time_) continue;
        // A time that is not a number never compares; leave such a state to the full advance.
        quietUntil_ = e.time > time_ ? std::min(e.time, s->length) : kAlways;
        break;
    }
}

bool Animator::Fire(const AnimatorEvent& event, uint32_t playCount) {
    GameObject& obj = gameObject();
    const auto& components = obj.components();
    // Components added by a handler wait for the next event.
    size_t n = components.size();
    for (size_t i = 0; i < n && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsDestroyPending()) c->OnAnimationEvent(event.name);
    }
    return playCount_ == playCount && registered_ && isActiveAndEnabled() &&
           !obj.IsDestroyPending();
}

void Animator::AdvanceFully(float deltaTime) {
    AdvanceState(deltaTime);
    PlanNextStop();
}

void Animator::AdvanceState(float deltaTime) {
    if (controller != playing_) {
        // The controller was swapped: start over in its default state.
        playing_.reset();
        state_ = -1;
        if (controller) StartState(controller->DefaultStateIndex());
    }
    const AnimatorState* s = state();
    if (!s) return;
    const bool loops = s->loop && s->length > 0;
    // A state that has played out holds its last moment; its events are behind it.
    if (!loops && !fresh_ && time_ >= s->length) return;
    float remaining = std::max(0.f, deltaTime * speed);
    // Most frames just move the time on: no wrap, no event due in (time_, end].
    float end = time_ + remaining;
    if (!fresh_ && !(loops && end >= s->length)) {
        float segmentEnd = std::min(end, s->length);
        bool due = false;
        for (const AnimatorEvent& e : s->events) {
            if (e.time > segmentEnd) break;
            if (!(e.time <= time_)) {
                due = true;
                break;
            }
        }
        if (!due) {
            time_ = segmentEnd;
            return;
        }
    }
    AdvanceThroughEvents(*s, remaining, loops);
}

void Animator::AdvanceThroughEvents(const AnimatorState& state, float remaining, bool loops) {
    const AnimatorState* s = &state;
    // Keeps the state data alive even if a handler swaps the controller; taken before the
    // first event fires, as only a handler can swap it.
    std::shared_ptr<const AnimatorController> hold;
    const uint32_t playCount = playCount_;
    bool inclusive = fresh_;
    fresh_ = false;
    float t = time_;
    for (int wraps = 0;; ++wraps) {
        float end = t + remaining;
        bool wrap = loops && end >= s->length;
        float segmentEnd = wrap ? s->length : std::min(end, s->length);
        for (const AnimatorEvent& e : s->events) {
            if (e.time > segmentEnd) break;
            if (e.time < t || (e.time == t && !inclusive)) continue;
            time_ = e.time;  // a handler reads the moment of its event
            if (!hold) hold = playing_;
            if (!Fire(e, playCount)) return;
        }
        if (!wrap || wraps >= kMaxLoopsPerAdvance) {
            time_ = segmentEnd;
            return;
        }
        remaining = end - s->length;
        t = 0;
        inclusive = true;  // the next loop's events at 0 are due
        ++loops_;
    }
}

}  // namespace engine
