// Start-up of the game's sound: the OpenAL backend when there is a device (else the silent one
// stays) and the synthesised clips either way, so the game finds its clips even in silence.
#pragma once

#include "engine/audio/AudioSystem.h"

namespace audio {

// True when OpenAL is in use. Never fails: with no device the game plays silently.
// In the browser the clips start silent (their names and lengths) and get their sound from
// SynthesiseNextClip: a page plays nothing before the player's first touch anyway, and the
// synthesis would otherwise hold back the first frame.
bool InstallSoundBackend(engine::AudioSystem& audio);

// Gives the next silent game clip its synthesised samples, in place (so whatever holds the clip
// plays the sound); false once none is left. One clip is a few milliseconds of work.
bool SynthesiseNextClip(engine::AudioSystem& audio);

}  // namespace audio
