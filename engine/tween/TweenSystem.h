// Runs the tweens in step 6 of the frame. Tweens live in reused slots and tick in the order they
// were created; a tween created during a tick (in a callback) starts ticking on the next Advance.
// Callbacks may kill tweens, start new ones or destroy objects.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class Transform;

enum class TweenKind : uint8_t { Move, LocalMove, Scale, Value };

// One tween's state. Kept in a deque so that a slot stays put while its own callback runs
// and starts other tweens.
struct TweenSlot {
    uint32_t generation = 1;
    bool live = false;     // waiting for its delay or ticking; false once completed or killed
    bool started = false;  // its delay is over and its start value was read
    TweenKind kind = TweenKind::Move;
    uint64_t createdIn = 0;  // the Advance counter when it was created
    Ref<Transform> target;
    Ref<GameObject> owner;
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    float fromValue = 0;
    float toValue = 0;
    std::function<void(float)> setter;
    float duration = 0;
    float delay = 0;  // seconds left before it starts
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

class TweenSystem {
public:
    TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Step 6 of the frame: `deltaTime` is the scaled frame time.
    void Advance(float deltaTime);

    TweenHandle Move(Transform& target, Vector3 to, float duration);
    TweenHandle LocalMove(Transform& target, Vector3 to, float duration);
    TweenHandle Scale(Transform& target, Vector3 to, float duration);
    TweenHandle Value(GameObject& owner, float from, float to, float duration,
                      std::function<void(float)> setter);

    void KillAll(const GameObject& owner);
    void KillAll();
    // Tweens still waiting or running.
    size_t activeCount() const;

    // The live slot a handle names, or null when it is stale.
    TweenSlot* Resolve(const TweenHandle& handle);
    void Kill(TweenSlot& slot);

private:
    TweenHandle StartTransform(TweenKind kind, Transform& target, Vector3 to, float duration);
    TweenHandle Acquire(TweenSlot*& out);
    void Step(TweenSlot& slot, float deltaTime);
    void Compact();

    uint32_t id_;
    std::deque<TweenSlot> slots_;
    std::vector<uint32_t> order_;  // live (and newly dead) slots in creation order
    std::vector<uint32_t> free_;
    uint64_t advanceCount_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
