// A curve of keyframes with tangents, evaluated as a cubic Hermite spline between keys, as
// scene data uses for shapes such as a unit's scale pop (value over a 0..1 ratio).
//
//   AnimationCurve pop{{{0, 0, 0, 4}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}}};
//   float s = pop.Evaluate(0.25f);
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per unit of time)
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    // Keys in ascending time; AddKey keeps that order.
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // Hermite between the keys around t, using the left key's outTangent and the right
    // key's inTangent scaled by the segment length. Outside the keys: the first or last
    // value. No keys: 0; one key: its value. An infinite tangent holds the left value (step).
    float Evaluate(float t) const;
    // Inserts in time order; returns the key's index.
    int AddKey(Keyframe key);
    int length() const { return static_cast<int>(keys.size()); }

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow out, slow in.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
};

}  // namespace engine
