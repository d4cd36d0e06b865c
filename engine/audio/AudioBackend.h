// What plays sound: one implementation per platform (OpenAL on desktop and web), and the silent
// one used headless and in tests. Volumes are 0..1, already multiplied by the master volume.
#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Fire and forget; several may overlap.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // Starts (or restarts) the voice of source `sourceId` on `clip`.
    virtual void PlaySource(int sourceId, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void StopSource(int sourceId) = 0;
};

}  // namespace engine
