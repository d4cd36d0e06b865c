// Building and looking up animator states.

#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

// Growing states_ can move the stored states, so pointers into states() do not survive this call.
AnimatorController& AnimatorController::AddState(AnimatorState state) {
    if (FindState(state.name) >= 0) {
        Log::Error("AnimatorController: state '" + state.name +
                   "' is defined twice; kept the first");
        return *this;
    }
    // Written as a negated test so that a NaN length is also replaced by 0.
    if (!(state.length >= 0)) {
        Log::Error("AnimatorController: state '" + state.name + "' has a negative length; using 0");
        state.length = 0;
    }
    // Runs after the length is corrected, so events are checked against the length in use. Events
    // outside it are logged but stay in the list.
    for (const AnimatorEvent& e : state.events)
        if (!(e.time >= 0 && e.time <= state.length))
            Log::Error("AnimatorController: event '" + e.name + "' of state '" + state.name +
                       "' lies outside the state and never fires");
    // The animator stops scanning at the first event past its segment, so order matters. Being
    // stable, the sort turns A 0.4, B 0.1, C 0.4 into B, A, C.
    std::stable_sort(
        state.events.begin(), state.events.end(),
        [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
    states_.push_back(std::move(state));
    return *this;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::DefaultStateIndex() const {
    if (states_.empty()) return -1;
    if (defaultState.empty()) return 0;
    int index = FindState(defaultState);
    // defaultState is a plain field, so a wrong name first shows up here, and is logged on each
    // lookup.
    if (index < 0) {
        Log::Error("AnimatorController: default state '" + defaultState +
                   "' does not exist; using the first state");
        return 0;
    }
    return index;
}

}  // namespace engine
