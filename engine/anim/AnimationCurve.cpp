// Hermite evaluation of keyframe curves; see AnimationCurve.h.
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (keys.size() == 1 || t <= first.time) return first.value;
    // With both ends handled, a t between them has a key on either side, so right - 1 and right
    // can be read.
    if (t >= last.time) return last.value;

    // First key strictly after t; the segment is [right - 1, right].
    auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    float dt = k1.time - k0.time;
    // Keys written straight into the public vector may be out of order; a span of zero or less
    // cannot be divided by.
    if (dt <= 0.f) return k1.value;
    // An infinite tangent would turn the sum below into infinity or NaN. The left value holds
    // until t reaches k1.time, where the next segment takes over.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    float h10 = s3 - 2.f * s2 + s;
    float h01 = -2.f * s3 + 3.f * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time while s runs 0..1, hence the factor dt. For keys (0, 0)
    // leaving at slope 4 and (0.5, 1.2) arriving flat, t = 0.25 gives s = 0.5 and 0.125 * 0.5 * 4
    // + 0.5 * 1.2 = 0.85.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// A key at an already used time goes after the existing ones: adding time 1 to keys at 0, 1
// returns 2. The index shifts when a later key is inserted before it.
int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    // Insert first: begin() taken before a reallocating insert would be stale.
    auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

namespace {

// Two keys, put in time order whichever way round the caller gave them.
AnimationCurve TwoKeys(Keyframe a, Keyframe b) {
    // With no span between them only the first key is kept, so the curve is a at every time.
    if (a.time == b.time) return AnimationCurve({a});
    AnimationCurve curve;
    curve.AddKey(a);
    curve.AddKey(b);
    return curve;
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Swapped ends give the same slope: (4, 10) to (0, 2) is -8 / -4 = 2.
    float slope = timeStart == timeEnd ? 0.f : (valueEnd - valueStart) / (timeEnd - timeStart);
    return TwoKeys({timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return TwoKeys({timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return TwoKeys({timeStart, value, 0, 0}, {timeEnd, value, 0, 0});
}

}  // namespace engine
