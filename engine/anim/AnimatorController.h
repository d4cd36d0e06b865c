// The states of an animator: shared, read-only data of a template, used by all its instances.
// A state has a length in seconds, a loop flag and timed events; the events of a state are kept
// in time order so the animator can fire them in one pass.
//
//   auto ctrl = std::make_shared<AnimatorController>();
//   ctrl->AddState({.name = "Attack", .length = 1.25f, .loop = true,
//                   .events = {{.time = 0.4f, .name = "Attack"}}});
//   ctrl->defaultState = "Idle";
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorEvent {
    float time = 0;  // seconds from the start of the state
    std::string name;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimatorEvent> events;
};

class AnimatorController {
public:
    // The state an animator plays when it is enabled; empty means the first state.
    std::string defaultState;

    // Adds a state, its events sorted by time. Bad data (a negative length, an event outside
    // the state, a repeated name) is logged; such an event never fires, a repeated name is ignored.
    AnimatorController& AddState(AnimatorState state);

    // Index of the state called `name`, or -1.
    int FindState(std::string_view name) const;
    // Index of the default state, or -1 when there are no states.
    int DefaultStateIndex() const;
    const std::vector<AnimatorState>& states() const { return states_; }

private:
    std::vector<AnimatorState> states_;
};

}  // namespace engine
