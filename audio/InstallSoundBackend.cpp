// Chooses the sound backend at start-up and registers the game's clips.
#include "audio/InstallSoundBackend.h"

#include <memory>
#include <string>

#include "audio/ClipSynth.h"
#include "audio/OpenAlBackend.h"

namespace audio {

bool InstallSoundBackend(engine::AudioSystem& audio) {
#ifdef __EMSCRIPTEN__
    RegisterSilentGameClips(audio);
    return false;
#else
    RegisterGameClips(audio);
    return OpenSoundBackend(audio);
#endif
}

bool OpenSoundBackend(engine::AudioSystem& audio) {
    auto openAl = std::make_unique<OpenAlBackend>();
    if (!openAl->Open()) return false;  // Open logged the one info line; the silent backend stays
    audio.UseBackend(std::move(openAl));
    return true;
}

bool SynthesiseNextClip(engine::AudioSystem& audio) {
    for (const std::string& name : ClipSynth::Names()) {
        std::shared_ptr<engine::AudioClip> clip = audio.GetClip(name);
        if (!clip || !clip->samples.empty()) continue;
        engine::AudioClip made = ClipSynth::Make(name);
        if (made.samples.empty()) continue;  // a recipe that makes no sound stays as it is
        *clip = std::move(made);
        return true;
    }
    return false;
}

}  // namespace audio
