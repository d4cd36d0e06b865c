// The engine's sound: the backend in use (silent until the app chooses one), the clips by name,
// and a master volume every source is multiplied by.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();

    float masterVolume = 1;

    // Null puts the silent backend back.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // A clip of the same name is replaced; sources holding the old one keep it.
    void RegisterClip(std::shared_ptr<AudioClip> clip);
    // Null, with an error logged, for an unknown name.
    std::shared_ptr<AudioClip> GetClip(std::string_view name) const;
    bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

    // A fresh id for an AudioSource's voice.
    int NewSourceId() { return nextSourceId_++; }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    int nextSourceId_ = 1;
};

}  // namespace engine
