// Tweens: a transform's world position, local position or local scale, or a float handed to a
// setter, driven from its start value to an end value over a duration of scaled game time.
//
//   Tween::Scale(panel->transform(), Vector3(1), 0.25f).OnComplete([this] { Show(); });
//   Tween::Value(*gameObject, 0.f, 1.f, 0.5f, [img](float v) { img->fillAmount = v; })
//       .SetEase(Ease::Linear).SetDelay(0.2f);
//
// The start value of a transform tween is read when it starts (after its delay). Each tick sets
// the value, then runs OnUpdate; the last tick sets the end value exactly, runs OnUpdate, then
// OnComplete. A tween whose object has been destroyed is dropped without a callback.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Transform;
struct TweenSlot;

// A small reference to a running tween. It goes stale (IsActive false, every call a no-op)
// once the tween completes or is killed, so it may be kept and used at any time.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    // Seconds of game time before the tween starts; only before it has started.
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Stops the tween where it is; no callback runs.
    void Kill();
    bool IsActive() const;

private:
    friend class TweenSystem;
    TweenHandle(uint32_t system, uint32_t slot, uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}
    TweenSlot* Resolve() const;

    uint32_t system_ = 0;  // which TweenSystem made it: a handle from an older engine is stale
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// Starts tweens on the engine's TweenSystem.
struct Tween {
    static TweenHandle Move(Transform& target, Vector3 to, float duration);
    static TweenHandle LocalMove(Transform& target, Vector3 to, float duration);
    static TweenHandle Scale(Transform& target, Vector3 to, float duration);
    // `setter` receives the value each tick while `owner` lives (a UI fill, an alpha).
    static TweenHandle Value(GameObject& owner, float from, float to, float duration,
                             std::function<void(float)> setter);
    // Kills every tween started on `owner` (its transform's tweens and its value tweens).
    static void KillAll(const GameObject& owner);
};

}  // namespace engine
