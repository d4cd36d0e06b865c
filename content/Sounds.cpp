// Short tones and noise bursts with a decay envelope: enough to tell the events apart.
#include "content/Sounds.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.2831853f;

struct Note {
    float hz;  // 0: noise
    float seconds;
};

// Notes one after another; each decays from full volume, so a run of them reads as a jingle.
std::shared_ptr<engine::AudioClip> Make(const char* name, std::vector<Note> notes,
                                        float volume = 0.5f) {
    std::vector<float> samples;
    uint32_t noise = 0x9E3779B9u;
    for (const Note& n : notes) {
        int count = static_cast<int>(n.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            float t = static_cast<float>(i) / kRate;
            float env = std::exp(-5.f * t / n.seconds);
            float v;
            if (n.hz > 0) {
                v = std::sin(kTwoPi * n.hz * t);
            } else {
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<float>(noise >> 8) / static_cast<float>(1 << 23) - 1.f;
            }
            samples.push_back(v * env * volume);
        }
    }
    return std::make_shared<engine::AudioClip>(
        engine::AudioClip::FromSamples(name, std::move(samples), kRate));
}

}  // namespace

const SoundBank& Sounds() {
    static const SoundBank bank{
        .bite = Make("bite", {{0, 0.08f}, {180, 0.06f}}),
        .shoot = Make("shoot", {{900, 0.05f}, {0, 0.04f}}, 0.3f),
        .spawn = Make("spawn", {{520, 0.06f}, {780, 0.08f}}),
        .merge = Make("merge", {{440, 0.06f}, {660, 0.06f}, {880, 0.1f}}),
        .button = Make("button", {{700, 0.04f}}, 0.3f),
        .coin = Make("coin", {{1320, 0.05f}, {1760, 0.09f}}),
        .victory = Make("victory", {{523, 0.12f}, {659, 0.12f}, {784, 0.12f}, {1047, 0.3f}}),
        .defeat = Make("defeat", {{392, 0.18f}, {330, 0.18f}, {262, 0.35f}}),
    };
    return bank;
}

}  // namespace content
