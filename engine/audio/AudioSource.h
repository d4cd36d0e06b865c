// A component that plays a clip: one voice for Play / Stop (music, loops) plus any number of
// overlapping one-shots. Playing follows the game clock: a non-looping clip counts as playing
// until its length has passed in game time.
//
// A muted source keeps its timeline but sends nothing to the backend; unmuting a looping source
// that is playing starts its voice again. A null clip plays nothing.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays on its first frame and whenever the object is re-enabled

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    int sourceId() const { return sourceId_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float OutputVolume(float scale) const;
    void StartVoice();

    int sourceId_ = 0;
    std::shared_ptr<AudioClip> playing_;  // the clip of the voice, even if `clip` changes
    double startTime_ = 0;
    bool active_ = false;
    bool voiceOn_ = false;  // the backend has been asked to play the voice
    bool started_ = false;
};

}  // namespace engine
