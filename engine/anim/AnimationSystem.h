// Advances animators and legacy animations in step 5 of the frame. (Placeholder.)
#pragma once

namespace engine {

class AnimationSystem {
public:
    void Advance(float /*deltaTime*/) {}
};

}  // namespace engine
