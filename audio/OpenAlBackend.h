// The sound backend on desktop and web: OpenAL Soft plays the engine's clips. One-shots share a
// small pool of voices (the oldest is cut when all are busy) and each AudioSource id gets a voice
// of its own. With no sound device Open() fails and the app stays on the silent backend.
//
//   auto al = std::make_unique<audio::OpenAlBackend>();
//   if (al->Open()) engine.audio().UseBackend(std::move(al));
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace audio {

struct OpenAlConfig {
    int oneShotVoices = 16;            // one-shots playing at once before the oldest is cut
    const char* deviceName = nullptr;  // null: the system's default device
};

class OpenAlBackend : public engine::AudioBackend {
public:
    explicit OpenAlBackend(OpenAlConfig config = {});
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // Opens the device, its context and the one-shot voices. False, with one info line, when
    // there is no device; the backend then plays nothing.
    bool Open();
    void Close();
    bool isOpen() const { return context_ != nullptr; }

    // The browser starts audio only after a user gesture: the app calls this on the first tap.
    void Resume();

    // The device's gain over everything, 0..1; the engine's own master volume is already in the
    // volumes it passes, so this is for the app (muting when sent to the background).
    void SetMasterVolume(float volume);

    void PlayOneShot(const engine::AudioClip& clip, float volume) override;
    void PlaySource(int sourceId, const engine::AudioClip& clip, float volume, bool loop) override;
    void StopSource(int sourceId) override;

    // What is sounding now, for tests and diagnostics.
    std::vector<std::string> PlayingOneShots() const;  // clip names, oldest first
    bool IsSourcePlaying(int sourceId) const;
    int errorCount() const { return errorCount_; }  // OpenAL errors met since Open

private:
    struct Buffer {
        ALuint id = 0;
        int sampleRate = 0;
        std::vector<float> samples;  // what was uploaded, to tell a copied clip from a changed one
    };
    struct Voice {
        ALuint source = 0;
        unsigned long long startedAt = 0;  // play order, to find the oldest
        std::string clip;
    };

    ALuint BufferFor(const engine::AudioClip& clip);
    ALuint SourceFor(int sourceId);
    void Start(ALuint source, ALuint buffer, float volume, bool loop);
    bool IsPlaying(ALuint source) const;
    bool Check(const char* what);

    OpenAlConfig config_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<std::string, Buffer> buffers_;  // by clip name
    std::vector<Voice> oneShots_;
    std::map<int, ALuint> sources_;  // by AudioSource id
    unsigned long long playCount_ = 0;
    int errorCount_ = 0;
};

}  // namespace audio
