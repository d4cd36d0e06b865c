/*
 * Holds the audio backend and the clips by name. A backend is present from construction on, so
 * sources can send sounds without testing for one.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/SilentAudioBackend.h"
#include "engine/log/Log.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // Passing null goes back to the silent backend.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioSystem::RegisterClip(std::shared_ptr<AudioClip> clip) {
    if (!clip) {
        Log::Error("AudioSystem: RegisterClip given no clip; ignored");
        return;
    }
    std::string name = clip->name;
    // A repeated name replaces the earlier clip; holders of the old shared_ptr keep theirs.
    clips_[name] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioSystem::GetClip(std::string_view name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Log::Error("AudioSystem: no clip named '" + std::string(name) + "'");
    // AudioSource::Play accepts a null clip and plays nothing.
    return nullptr;
}

}  // namespace engine
