// The game scene's player of the sounds that belong to no unit: button clicks, the coin claim
// and the win and loss fanfares, all as one-shots under the sound switch.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundManager : public engine::SingleInstance<SoundManager> {
public:
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<engine::AudioClip> btnSound;
    std::shared_ptr<engine::AudioClip> coinSound;
    std::shared_ptr<engine::AudioClip> victorySound;
    std::shared_ptr<engine::AudioClip> defeatSound;

    void PlayButton();
    void PlayCoin();
    void PlayVictory();
    void PlayDefeat();

    // The sound rule shared with the units: one-shot on `source` when sound is switched on.
    static void PlayIfSoundOn(engine::AudioSource* source,
                              const std::shared_ptr<engine::AudioClip>& clip);
    // A short buzz of the device (a merge, a purchase, a win) under the same switch: a player
    // who turned the sound off wants a quiet phone.
    static void VibrateIfSoundOn(int milliseconds);
    static constexpr int kBuzzMerge = 30, kBuzzPurchase = 20, kBuzzWin = 60;

    void Awake() override;
};

}  // namespace game
