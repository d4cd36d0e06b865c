// A sound: mono float samples at a sample rate, and a name the game looks it up by. Clips are
// synthesised at start-up and shared between sources.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    float lengthSeconds = 0;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1

    // A clip of these samples, its length taken from their count.
    static AudioClip FromSamples(std::string name, std::vector<float> samples,
                                 int sampleRate = 44100) {
        float len = sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f;
        return {std::move(name), len, sampleRate, std::move(samples)};
    }
};

}  // namespace engine
