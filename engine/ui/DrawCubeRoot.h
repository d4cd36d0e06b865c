// The cube root of a uniform draw in [0, 1), as a particle's distance from the centre of a ball
// needs it. It gives the same bits as Mathf::Cbrt for every draw a particle system makes (k /
// 2^24), in two divisions instead of ten: the emission of a burst is dominated by this one call
// otherwise.
#pragma once

namespace engine {

// u in [0, 1); 0 gives 0.
float DrawCubeRoot(float u);

}  // namespace engine
