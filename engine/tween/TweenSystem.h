// Runs move / local move / scale tweens in step 6 of the frame. (Placeholder.)
#pragma once

namespace engine {

class TweenSystem {
public:
    void Advance(float /*deltaTime*/) {}
};

}  // namespace engine
