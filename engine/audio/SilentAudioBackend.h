// The default backend: plays nothing and writes down what it was asked to play, so tests can
// check which sounds a scene would make.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume = 1;
        int sourceId = -1;  // -1: a one-shot
        bool loop = false;
    };

    std::vector<Played> played;
    std::vector<int> stopped;  // source ids, in the order asked

    void PlayOneShot(const AudioClip& clip, float volume) override {
        played.push_back({clip.name, volume, -1, false});
    }
    void PlaySource(int sourceId, const AudioClip& clip, float volume, bool loop) override {
        played.push_back({clip.name, volume, sourceId, loop});
    }
    void StopSource(int sourceId) override { stopped.push_back(sourceId); }

    std::vector<std::string> playedNames() const {
        std::vector<std::string> names;
        for (const auto& p : played) names.push_back(p.clip);
        return names;
    }
};

}  // namespace engine
