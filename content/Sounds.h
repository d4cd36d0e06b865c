// The game's sound effects, synthesised once at start-up (no sound files ship with the game)
// and shared by every source that plays them.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace content {

struct SoundBank {
    std::shared_ptr<engine::AudioClip> bite;   // dinosaur attack
    std::shared_ptr<engine::AudioClip> shoot;  // warrior attack
    std::shared_ptr<engine::AudioClip> spawn;  // a bought unit lands
    std::shared_ptr<engine::AudioClip> merge;  // a merge produces a unit
    std::shared_ptr<engine::AudioClip> button;
    std::shared_ptr<engine::AudioClip> coin;
    std::shared_ptr<engine::AudioClip> victory;
    std::shared_ptr<engine::AudioClip> defeat;
};

// Built on first use.
const SoundBank& Sounds();

}  // namespace content
