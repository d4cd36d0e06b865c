// Easing curves for tweens: map the linear progress t in [0, 1] to the eased progress.
// OutQuad is the tweens' default: fast at first, slowing into the end value.
#pragma once

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

// Eased progress of `t` (clamped to [0, 1]); 0 maps to 0 and 1 to 1 for every curve.
float EaseValue(Ease ease, float t);

}  // namespace engine
