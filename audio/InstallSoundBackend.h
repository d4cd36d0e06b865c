// Start-up of the game's sound: the OpenAL backend when there is a device (else the silent one
// stays) and the synthesised clips either way, so the game finds its clips even in silence.
#pragma once

#include "engine/audio/AudioSystem.h"

namespace audio {

// True when OpenAL is in use. Never fails: with no device the game plays silently.
bool InstallSoundBackend(engine::AudioSystem& audio);

}  // namespace audio
