/*
 * Fills the sound bank by looking up fixed clip names in the engine's audio system.
 */
#include "content/Sounds.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace content {

SoundBank Sounds() {
    engine::AudioSystem& audio = engine::Engine::Get().audio();
    auto clip = [&audio](const char* name) {
        // HasClip is asked first, so GetClip is never called for an unregistered name. The
        // pointers are shared, so a bank can be dropped after its clips are copied out.
        return audio.HasClip(name) ? audio.GetClip(name) : nullptr;
    };
    return SoundBank{
        .dinoAttack = clip("dino_attack"),
        .dinoSpawn = clip("dino_spawn"),
        .dinoMerge = clip("dino_merge"),
        .warriorAttack = clip("warrior_attack"),
        .warriorSpawn = clip("warrior_spawn"),
        .warriorMerge = clip("warrior_merge"),
        .button = clip("button"),
        .coin = clip("coin"),
        .victory = clip("victory"),
        .defeat = clip("defeat"),
    };
}

}  // namespace content
