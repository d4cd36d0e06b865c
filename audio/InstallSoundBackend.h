// Start-up of the game's sound: the OpenAL backend when there is a device (else the silent one
// stays) and the synthesised clips either way, so the game finds its clips even in silence.
#pragma once

#include "engine/audio/AudioSystem.h"

namespace audio {

// True when OpenAL is in use. Never fails: with no device the game plays silently.
// In the browser it only registers the clips, silent (their names and lengths): the page opens
// OpenAL with OpenSoundBackend once its first frame is up, and the clips get their sound from
// SynthesiseNextClip. A page plays nothing before the player's first touch anyway, and both
// would otherwise hold back the first frame.
bool InstallSoundBackend(engine::AudioSystem& audio);

// The OpenAL backend in place of the silent one, when there is a device; true when it is.
bool OpenSoundBackend(engine::AudioSystem& audio);

// Gives the next silent game clip its synthesised samples, in place (so whatever holds the clip
// plays the sound); false once none is left. One clip is a few milliseconds of work.
bool SynthesiseNextClip(engine::AudioSystem& audio);

}  // namespace audio
