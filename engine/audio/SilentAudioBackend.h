// The default backend: plays nothing and writes down what it was asked to play, so tests can
// check which sounds a scene would make. Only the latest requests are kept (at least kKept):
// a headless session plays sounds for hours.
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

    static constexpr size_t kKept = 1024;

    std::vector<Played> played;
    std::vector<int> stopped;  // source ids, in the order asked

    void PlayOneShot(const AudioClip& clip, float volume) override {
        Keep(played, {clip.name, volume, -1, false});
    }
    void PlaySource(int sourceId, const AudioClip& clip, float volume, bool loop) override {
        Keep(played, {clip.name, volume, sourceId, loop});
    }
    void StopSource(int sourceId) override { Keep(stopped, sourceId); }

    std::vector<std::string> playedNames() const {
        std::vector<std::string> names;
        for (const auto& p : played) names.push_back(p.clip);
        return names;
    }

private:
    // Drops the oldest half at twice kKept: constant time per request on average.
    template <class T>
    static void Keep(std::vector<T>& list, T item) {
        if (list.size() >= 2 * kKept) list.erase(list.begin(), list.end() - kKept);
        list.push_back(std::move(item));
    }
};

}  // namespace engine
