// Procedural motion of the unit models from their animator states; the renderer applies it
// before the object's transform (registered with the unit meshes).
#include "content/looks/UnitPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"

namespace content {

using engine::Matrix4;
using engine::Vector3;

namespace {

constexpr float kTau = 6.2831853f;

// Eases from 0 at e0 to 1 at e1, flat at both ends. e0 and e1 must differ, since their distance is
// the divisor.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

}  // namespace

Matrix4 UnitPose(const engine::Animator* animator, float height, float idleTime) {
    std::string_view state = "Idle";
    float t = idleTime;
    float length = 1;
    float hit = -1;
    if (animator && !animator->currentState().empty()) {
        state = animator->currentState();
        t = animator->stateTime();
        if (animator->controller) {
            int i = animator->controller->FindState(state);
            if (i >= 0) {
                const auto& s = animator->controller->states()[static_cast<size_t>(i)];
                length = s.length;
                if (!s.events.empty()) hit = s.events.front().time;
            }
        }
    }
    // The idle breath follows the shared clock rather than the state's own: the renderer steps
    // that clock a few times a second, so every unit on an idle board moves on the same frames
    // and the frames between are not drawn.
    if (state == "Idle") t = idleTime;
    float h = std::max(height, 0.1f);
    Vector3 move{0, 0, 0};
    float pitch = 0, roll = 0;  // degrees: pitch leans forward, roll tips sideways
    float squash = 0;           // > 0 flattens, < 0 stretches

    if (state == "Run") {
        float phase = t * 2.4f;
        move.y = 0.12f * h * std::fabs(engine::Mathf::Sin(kTau * 0.5f * phase));
        pitch = 8;
        roll = 4 * engine::Mathf::Sin(kTau * 0.5f * phase);
    } else if (state == "Attack") {
        if (hit < 0) hit = 0.4f * length;
        float windup = Smooth(hit - 0.25f, hit, t) * (t <= hit ? 1.f : 0.f);
        float d = t - hit;
        float strike = d >= 0 ? engine::Mathf::Exp(-d * 10) * Smooth(0, 0.04f, d) : 0.f;
        move.z = h * (0.35f * strike - 0.08f * windup);
        pitch = 18 * strike - 10 * windup;
        squash = 0.06f * windup - 0.05f * strike;
    } else if (state == "Die" || state == "Dead" || state == "Death") {
        float fall = Smooth(0, 0.45f, t);
        roll = 90 * fall * fall;
        move.y = -std::max(0.f, t - 0.9f) * 0.4f * h;
    } else if (state == "Victory") {
        float phase = std::fmod(t, 0.7f) / 0.7f;
        float jump = engine::Mathf::Sin(phase * kTau * 0.5f);
        move.y = 0.3f * h * jump;
        squash = phase > 0.9f || phase < 0.08f ? 0.08f : -0.04f * jump;
    } else {
        squash = 0.03f * engine::Mathf::Sin(kTau * t / 1.3f);
    }
    Matrix4 m = glm::translate(Matrix4(1), move);
    m = engine::RotateMatrix(m, glm::radians(roll), Vector3(0, 0, 1));
    m = engine::RotateMatrix(m, glm::radians(pitch), Vector3(1, 0, 0));
    return glm::scale(m, Vector3(1 + squash * 0.5f, 1 - squash, 1 + squash * 0.5f));
}

}  // namespace content
