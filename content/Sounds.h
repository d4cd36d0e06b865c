// The game's sound effects by role. The clips themselves are synthesised at start-up by the
// sound backend and registered with the engine's audio system by name; a clip that is not
// registered (tests, tools) is null, and a null clip plays nothing.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace content {

struct SoundBank {
    std::shared_ptr<engine::AudioClip> dinoAttack, dinoSpawn, dinoMerge;
    std::shared_ptr<engine::AudioClip> warriorAttack, warriorSpawn, warriorMerge;
    std::shared_ptr<engine::AudioClip> button, coin, victory, defeat;
};

// Looked up in the current engine's audio system each time (templates are built rarely).
SoundBank Sounds();

}  // namespace content
