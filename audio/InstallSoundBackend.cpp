// Chooses the sound backend at start-up and registers the game's clips.
#include "audio/InstallSoundBackend.h"

#include <memory>

#include "audio/ClipSynth.h"
#include "audio/OpenAlBackend.h"

namespace audio {

bool InstallSoundBackend(engine::AudioSystem& audio) {
    RegisterGameClips(audio);
    auto openAl = std::make_unique<OpenAlBackend>();
    if (!openAl->Open()) return false;  // Open logged the one info line; the silent backend stays
    audio.UseBackend(std::move(openAl));
    return true;
}

}  // namespace audio
