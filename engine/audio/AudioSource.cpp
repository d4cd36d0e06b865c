/*
 * Runs one backend voice beside a timeline kept on the game clock. Play fixes the clip and start
 * time and wakes Update, which matches the voice to mute and retires the source once isPlaying
 * turns false. active_ follows the timeline and voiceOn_ the backend, so they differ while a
 * playing source is muted.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace engine {

float AudioSource::OutputVolume(float scale) const {
    // Clamped after multiplying: volume 2 under a master of 0.25 gives 0.5.
    return std::clamp(volume * scale * Engine::Get().audio().masterVolume, 0.f, 1.f);
}

void AudioSource::StartVoice() {
    AudioSystem& audio = Engine::Get().audio();
    // 0 means no id yet; once given, the id is reused for every later voice.
    if (sourceId_ == 0) sourceId_ = audio.NewSourceId();
    audio.backend().PlaySource(sourceId_, *playing_, OutputVolume(1), loop);
    voiceOn_ = true;
}

void AudioSource::Play() {
    if (voiceOn_) Stop();
    if (!clip) {
        active_ = false;
        return;
    }
    playing_ = clip;
    startTime_ = Time::timeAsDouble();
    active_ = true;
    WakeUpdate();
    if (!mute) StartVoice();
}

void AudioSource::Stop() {
    if (voiceOn_) Engine::Get().audio().backend().StopSource(sourceId_);
    voiceOn_ = false;
    active_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (mute) return;
    Engine::Get().audio().backend().PlayOneShot(oneShot, OutputVolume(volumeScale));
}

bool AudioSource::isPlaying() const {
    if (!active_ || !playing_) return false;
    if (loop) return true;
    // A 1.5 s clip started at 10 is playing at 11.4 but not at 11.5.
    return Time::timeAsDouble() - startTime_ < playing_->lengthSeconds;
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    // The first play waits for Start, when the builder has set the clip.
    if (started_ && playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!active_) {
        SleepUpdate();  // until the next Play
        return;
    }
    // active_ stays set, so the timeline runs on in silence.
    if (mute && voiceOn_) {
        Engine::Get().audio().backend().StopSource(sourceId_);
        voiceOn_ = false;
    } else if (!mute && !voiceOn_ && loop) {
        StartVoice();
    }
    if (!isPlaying()) {
        active_ = false;
        voiceOn_ = false;
    }
}

}  // namespace engine
