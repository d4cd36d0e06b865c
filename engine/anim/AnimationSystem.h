// Advances animators and legacy animations in step 5 of the frame, in the order they were
// enabled; animation events fire here. Components register while enabled on an active object.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Animation;

class AnimationSystem {
public:
    AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // `deltaTime` is the scaled frame time.
    void Advance(float deltaTime);

    void Register(Animator* animator);
    void Unregister(Animator* animator);
    void Register(Animation* animation);
    void Unregister(Animation* animation);

    size_t animatorCount() const;
    size_t animationCount() const;

private:
    // Plain pointers: a component unregisters in OnDisable, which the engine runs before it
    // destroys an enabled component. Unregistering leaves a hole (an advance may be walking
    // the list); holes go after it.
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool advancing_ = false;
    bool holes_ = false;
};

}  // namespace engine
