// Interface and result sounds under the sound switch.
#include "game/units/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/PlatformServices.h"
#include "game/data/GlobalConfig.h"

namespace game {

// The named sounds share one audioSource and pass through PlayIfSoundOn, which asks GlobalConfig
// for the switch on each call, so a change applies from the next sound.
void SoundManager::Awake() {
    ClaimInstance();
}

void SoundManager::PlayIfSoundOn(engine::AudioSource* source,
                                 const std::shared_ptr<engine::AudioClip>& clip) {
    if (!GlobalConfig::SoundOn()) return;
    // A missing source or clip means silence, so callers need no check.
    if (source && clip) source->PlayOneShot(*clip);
}

void SoundManager::VibrateIfSoundOn(int milliseconds) {
    if (!GlobalConfig::SoundOn()) return;
    // Without a haptics service the call does nothing.
    if (auto& haptics = engine::PlatformServices::Get().haptics) haptics->Vibrate(milliseconds);
}

void SoundManager::PlayButton() {
    PlayIfSoundOn(audioSource, btnSound);
}

void SoundManager::PlayCoin() {
    PlayIfSoundOn(audioSource, coinSound);
}

void SoundManager::PlayVictory() {
    PlayIfSoundOn(audioSource, victorySound);
}

void SoundManager::PlayDefeat() {
    PlayIfSoundOn(audioSource, defeatSound);
}

}  // namespace game
