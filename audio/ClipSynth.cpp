// A tiny additive synthesiser: enveloped tones with pitch glides, filtered seeded noise and a
// plucked string, mixed into one track per clip and normalised below full scale.
#include "audio/ClipSynth.h"

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace audio {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPeak = 0.8f;  // headroom: overlapping one-shots add up

// Note frequencies, Hz.
constexpr float C4 = 261.63f, Eb4 = 311.13f, G4 = 392.00f, B3 = 246.94f;
constexpr float C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, A5 = 880.00f, B5 = 987.77f;
constexpr float C6 = 1046.50f, E6 = 1318.51f, Gs6 = 1661.22f, B6 = 1975.53f, E7 = 2637.02f;

struct Harmonic {
    float multiple = 1;
    float amp = 1;
};

struct Tone {
    float start = 0, duration = 0.2f;
    float freq = 440, endFreq = 0;  // endFreq 0: a steady pitch; else an exponential glide
    float amp = 1;
    float attack = 0.003f;
    float decay = 0.1f;  // time constant of the exponential fall after the attack
    std::vector<Harmonic> harmonics = {{1, 1}};
};

struct Noise {
    float start = 0, duration = 0.1f;
    float amp = 1;
    float attack = 0.002f, decay = 0.05f;
    float lowpass = 20000, endLowpass = 0;  // cutoff, Hz; endLowpass 0: fixed
    float highpass = 0;
    float wobbleHz = 0, wobbleDepth = 0;  // amplitude wobble, for a growl
};

struct Pluck {
    float start = 0, duration = 0.3f;
    float freq = 440;
    float amp = 1;
    float damping = 0.996f;  // per-sample loss of the string; lower dies sooner
};

// Deterministic noise, the same on every platform.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.f - 1.f;
    }

private:
    uint32_t state_;
};

uint32_t SeedOf(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

float Envelope(float t, float duration, float attack, float decay) {
    float e = t < attack ? t / attack : engine::Mathf::Exp(-(t - attack) / decay);
    constexpr float kRelease = 0.005f;  // the last few ms fade so no clip ends on a click
    if (duration - t < kRelease) e *= std::max(0.f, (duration - t) / kRelease);
    return e;
}

class Track {
public:
    Track(float seconds, int sampleRate, uint32_t seed)
        : rate_(static_cast<float>(sampleRate)),
          samples_(static_cast<size_t>(seconds * sampleRate)),
          rng_(seed) {}

    void Add(const Tone& tone) {
        float phase = 0;
        ForSpan(tone.start, tone.duration, [&](float t, float& out) {
            float k = t / tone.duration;
            float f = tone.endFreq > 0 ? tone.freq * engine::Mathf::Pow(tone.endFreq / tone.freq, k)
                                       : tone.freq;
            phase = std::fmod(phase + kTwoPi * f / rate_, kTwoPi);  // harmonics are whole multiples
            float s = 0;
            for (const Harmonic& h : tone.harmonics)
                s += h.amp * engine::Mathf::Sin(phase * h.multiple);
            out += tone.amp * Envelope(t, tone.duration, tone.attack, tone.decay) * s;
        });
    }

    void Add(const Noise& noise) {
        float low = 0, rumble = 0;
        ForSpan(noise.start, noise.duration, [&](float t, float& out) {
            float k = t / noise.duration;
            float cutoff =
                noise.endLowpass > 0
                    ? noise.lowpass * engine::Mathf::Pow(noise.endLowpass / noise.lowpass, k)
                    : noise.lowpass;
            low += OnePole(cutoff) * (rng_.Next() - low);
            float s = low;
            if (noise.highpass > 0) {
                // High-pass: take away what a low-pass at that cutoff keeps.
                rumble += OnePole(noise.highpass) * (low - rumble);
                s = low - rumble;
            }
            float wobble = 1 - noise.wobbleDepth * 0.5f *
                                   (1 + engine::Mathf::Sin(kTwoPi * noise.wobbleHz * t));
            out += noise.amp * wobble * Envelope(t, noise.duration, noise.attack, noise.decay) * s;
        });
    }

    // A plucked string: a short delay line of noise, averaged as it circulates.
    void Add(const Pluck& pluck) {
        size_t period = std::max<size_t>(2, static_cast<size_t>(rate_ / pluck.freq));
        std::vector<float> line(period);
        for (float& v : line) v = rng_.Next();
        size_t i = 0;
        ForSpan(pluck.start, pluck.duration, [&](float t, float& out) {
            size_t next = (i + 1) % period;
            float s = line[i];
            line[i] = pluck.damping * 0.5f * (line[i] + line[next]);
            i = next;
            out += pluck.amp * Envelope(t, pluck.duration, 0.001f, 1e9f) * s;
        });
    }

    // Removes any DC offset, scales the loudest sample to `peak` and makes both ends silent.
    std::vector<float> Finish(float peak) {
        float x1 = 0, y1 = 0;
        const float r = 1 - kTwoPi * 15.f / rate_;  // blocks below about 15 Hz
        for (float& s : samples_) {
            float y = s - x1 + r * y1;
            x1 = s;
            s = y1 = y;
        }
        float loudest = 0;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0)
            for (float& s : samples_) s *= peak / loudest;
        // Ends fade: briefly at the start to keep the attack, longer at the end.
        auto fade = [&](float seconds, bool atEnd) {
            size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * rate_));
            for (size_t i = 0; i < n; ++i) {
                float g = static_cast<float>(i) / static_cast<float>(n);
                samples_[atEnd ? samples_.size() - 1 - i : i] *= g;
            }
        };
        fade(0.001f, false);
        fade(0.004f, true);
        return std::move(samples_);
    }

    Rng& rng() { return rng_; }

private:
    float OnePole(float cutoff) const {
        return 1 - engine::Mathf::Exp(-kTwoPi * std::min(cutoff, rate_ * 0.45f) / rate_);
    }

    template <typename F>
    void ForSpan(float start, float duration, F&& f) {
        size_t first = static_cast<size_t>(start * rate_);
        size_t count = static_cast<size_t>(duration * rate_);
        for (size_t n = 0; n < count && first + n < samples_.size(); ++n)
            f(static_cast<float>(n) / rate_, samples_[first + n]);
    }

    float rate_;
    std::vector<float> samples_;
    Rng rng_;
};

const std::vector<Harmonic> kBell = {{1, 1}, {2, 0.25f}, {3, 0.1f}};
const std::vector<Harmonic> kBright = {{1, 1}, {2, 0.35f}, {3, 0.15f}, {4, 0.07f}};
const std::vector<Harmonic> kSoft = {{1, 1}, {3, 0.2f}, {5, 0.08f}};  // near a triangle
const std::vector<Harmonic> kGrowl = {{1, 1}, {2, 0.5f}, {3, 0.25f}};

// A soft pop: a quick downward blip over a tiny tick of noise.
void Button(Track& t) {
    t.Add(Tone{.duration = 0.07f,
               .freq = 1100,
               .endFreq = 520,
               .amp = 1,
               .attack = 0.0015f,
               .decay = 0.014f,
               .harmonics = {{1, 1}, {2, 0.25f}}});
    t.Add(Noise{
        .duration = 0.012f, .amp = 0.3f, .attack = 0.0005f, .decay = 0.003f, .lowpass = 4000});
}

// Two bright notes a fourth apart, the second ringing on.
void Coin(Track& t) {
    t.Add(Tone{.duration = 0.1f, .freq = B5, .amp = 0.8f, .decay = 0.05f, .harmonics = kBell});
    t.Add(Tone{.start = 0.08f,
               .duration = 0.42f,
               .freq = E6,
               .amp = 1,
               .decay = 0.14f,
               .harmonics = kBell});
}

// C major up to the octave, then the chord held and fading.
void Victory(Track& t) {
    const float notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i)
        t.Add(Tone{.start = 0.12f * i,
                   .duration = 0.3f,
                   .freq = notes[i],
                   .amp = 0.7f,
                   .decay = 0.12f,
                   .harmonics = kBright});
    for (float f : {G5, C6, E6})
        t.Add(Tone{.start = 0.5f,
                   .duration = 0.7f,
                   .freq = f,
                   .amp = 0.45f,
                   .attack = 0.01f,
                   .decay = 0.28f,
                   .harmonics = kBright});
}

// Down a C minor triad, the last note sagging.
void Defeat(Track& t) {
    t.Add(Tone{.duration = 0.32f,
               .freq = G4,
               .amp = 0.8f,
               .attack = 0.01f,
               .decay = 0.15f,
               .harmonics = kSoft});
    t.Add(Tone{.start = 0.25f,
               .duration = 0.32f,
               .freq = Eb4,
               .amp = 0.8f,
               .attack = 0.01f,
               .decay = 0.15f,
               .harmonics = kSoft});
    t.Add(Tone{.start = 0.5f,
               .duration = 0.5f,
               .freq = C4,
               .endFreq = B3,
               .amp = 0.9f,
               .attack = 0.01f,
               .decay = 0.25f,
               .harmonics = kSoft});
}

// A heavy thud falling in pitch, with a growling rumble.
void DinoAttack(Track& t) {
    t.Add(Tone{.duration = 0.35f,
               .freq = 130,
               .endFreq = 42,
               .amp = 1,
               .decay = 0.1f,
               .harmonics = kGrowl});
    t.Add(Noise{.duration = 0.3f,
                .amp = 0.6f,
                .attack = 0.01f,
                .decay = 0.09f,
                .lowpass = 700,
                .endLowpass = 200,
                .wobbleHz = 28,
                .wobbleDepth = 0.7f});
}

// A stomp, then a round upward bloop.
void DinoSpawn(Track& t) {
    t.Add(Tone{.duration = 0.2f,
               .freq = 70,
               .endFreq = 55,
               .amp = 1,
               .decay = 0.06f,
               .harmonics = kGrowl});
    t.Add(Noise{.duration = 0.05f, .amp = 0.5f, .decay = 0.015f, .lowpass = 400});
    t.Add(Tone{.start = 0.05f,
               .duration = 0.25f,
               .freq = 180,
               .endFreq = 360,
               .amp = 0.5f,
               .attack = 0.01f,
               .decay = 0.08f,
               .harmonics = kBell});
}

// A low swell rising into a fifth, over a rumble.
void DinoMerge(Track& t) {
    t.Add(Tone{.duration = 0.55f,
               .freq = 110,
               .endFreq = 330,
               .amp = 0.8f,
               .attack = 0.05f,
               .decay = 0.3f,
               .harmonics = kGrowl});
    t.Add(Noise{.duration = 0.4f,
                .amp = 0.35f,
                .attack = 0.03f,
                .decay = 0.15f,
                .lowpass = 300,
                .wobbleHz = 20,
                .wobbleDepth = 0.6f});
    for (float f : {220.f, 330.f})
        t.Add(Tone{.start = 0.3f,
                   .duration = 0.3f,
                   .freq = f,
                   .amp = 0.45f,
                   .attack = 0.01f,
                   .decay = 0.12f,
                   .harmonics = kBell});
}

// A whoosh of air opening up, and the twang of a string.
void WarriorAttack(Track& t) {
    t.Add(Noise{.duration = 0.22f,
                .amp = 0.7f,
                .attack = 0.06f,
                .decay = 0.06f,
                .lowpass = 800,
                .endLowpass = 6000,
                .highpass = 400});
    t.Add(Pluck{.start = 0.02f, .duration = 0.25f, .freq = 330, .amp = 0.6f, .damping = 0.994f});
}

// Two quick bright plucks.
void WarriorSpawn(Track& t) {
    t.Add(Pluck{.duration = 0.15f, .freq = A5, .amp = 0.7f, .damping = 0.993f});
    t.Add(Pluck{.start = 0.08f, .duration = 0.22f, .freq = E6, .amp = 0.7f, .damping = 0.993f});
    t.Add(Tone{.start = 0.08f, .duration = 0.22f, .freq = E6, .amp = 0.25f, .decay = 0.07f});
}

// A rising run of high bells with sparkles scattered over its tail.
void WarriorMerge(Track& t) {
    const float notes[] = {E6, Gs6, B6, E7};
    for (int i = 0; i < 4; ++i)
        t.Add(Tone{.start = 0.08f * i,
                   .duration = 0.25f,
                   .freq = notes[i],
                   .amp = 0.6f,
                   .decay = 0.07f,
                   .harmonics = {{1, 1}, {2, 0.15f}}});
    t.Add(Tone{.duration = 0.4f,
               .freq = 660,
               .endFreq = 1320,
               .amp = 0.25f,
               .attack = 0.05f,
               .decay = 0.2f});
    for (int i = 0; i < 10; ++i) {
        float start = 0.2f + 0.045f * i + 0.01f * t.rng().Next();
        float freq = 3000 + 1000 * t.rng().Next();
        t.Add(Tone{.start = start,
                   .duration = 0.06f,
                   .freq = freq,
                   .amp = 0.18f,
                   .attack = 0.001f,
                   .decay = 0.02f});
    }
}

struct Recipe {
    const char* name;
    float seconds;
    void (*build)(Track&);
};

const Recipe kRecipes[] = {
    {"button", 0.09f, Button},
    {"coin", 0.5f, Coin},
    {"victory", 1.2f, Victory},
    {"defeat", 1.0f, Defeat},
    {"dino_attack", 0.4f, DinoAttack},
    {"dino_spawn", 0.32f, DinoSpawn},
    {"dino_merge", 0.62f, DinoMerge},
    {"warrior_attack", 0.28f, WarriorAttack},
    {"warrior_spawn", 0.3f, WarriorSpawn},
    {"warrior_merge", 0.68f, WarriorMerge},
};

}  // namespace

const std::vector<std::string>& ClipSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : kRecipes) n.emplace_back(r.name);
        return n;
    }();
    return names;
}

engine::AudioClip ClipSynth::Make(std::string_view name, int sampleRate) {
    if (sampleRate < 8000) {
        engine::Log::Error("ClipSynth: sample rate " + std::to_string(sampleRate) +
                           " is too low; using 44100");
        sampleRate = 44100;
    }
    for (const Recipe& r : kRecipes) {
        if (name != r.name) continue;
        Track track(r.seconds, sampleRate, SeedOf(name));
        r.build(track);
        return engine::AudioClip::FromSamples(std::string(name), track.Finish(kPeak), sampleRate);
    }
    engine::Log::Error("ClipSynth: no sound named '" + std::string(name) + "'");
    return engine::AudioClip::FromSamples(std::string(name), {}, sampleRate);
}

void RegisterGameClips(engine::AudioSystem& audio) {
    // Each clip is its own synthesis with its own noise, so they are made side by side where
    // threads exist (a good part of the start-up otherwise), and registered in their order.
    const std::vector<std::string>& names = ClipSynth::Names();
    std::vector<engine::AudioClip> clips(names.size());
#ifdef __EMSCRIPTEN__
    for (size_t i = 0; i < names.size(); ++i) clips[i] = ClipSynth::Make(names[i]);
#else
    std::vector<std::thread> workers;
    workers.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        workers.emplace_back([&clips, &names, i] { clips[i] = ClipSynth::Make(names[i]); });
    for (std::thread& w : workers) w.join();
#endif
    for (engine::AudioClip& clip : clips)
        audio.RegisterClip(std::make_shared<engine::AudioClip>(std::move(clip)));
}

}  // namespace audio
