// The game's sounds, synthesised at start-up so no sound files ship: interface clicks, coins,
// the battle's result and each unit family's attack, spawn and merge. The same name always gives
// the same samples (the noise is seeded).
//
//   audio::RegisterGameClips(engine.audio());
//   auto coin = engine.audio().GetClip("coin");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace audio {

struct ClipSynth {
    // "button", "coin", "victory", "defeat", then "dino_" and "warrior_" with "attack", "spawn"
    // and "merge".
    static const std::vector<std::string>& Names();
    // The clip of that name; an unknown name logs an error and gives an empty clip.
    static engine::AudioClip Make(std::string_view name, int sampleRate = 44100);
    // The same clip's name, rate and length without its samples, for a run that plays nothing.
    static engine::AudioClip Silent(std::string_view name, int sampleRate = 44100);
};

// Synthesises every clip of ClipSynth::Names() and registers it under its name.
void RegisterGameClips(engine::AudioSystem& audio);
// Registers every clip as ClipSynth::Silent gives it: a headless run refers to the clips and
// their lengths but never hears them, and synthesis is most of its start-up.
void RegisterSilentGameClips(engine::AudioSystem& audio);

}  // namespace audio
