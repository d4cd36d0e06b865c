// Procedural animation of a unit from its Animator: a matrix in the model's own space (feet at
// the origin, facing +Z) applied before the object's transform.
//   Idle: a slow breathing squash    Run: bouncing hops, leaning forward
//   Attack: wind-up, then a lunge peaking at the state's first event (its hit moment)
//   Die: falls over sideways and sinks   Victory: happy jumps
#pragma once

#include "engine/math/Math.h"

namespace engine {
class Animator;
}

namespace content {

// `height` is the model's height, so motions scale with the unit. No animator (or no state)
// reads as Idle; Idle moves with `idleTime`, the renderer's stepped clock.
engine::Matrix4 UnitPose(const engine::Animator* animator, float height, float idleTime);

}  // namespace content
