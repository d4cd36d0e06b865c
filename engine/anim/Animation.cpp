// Clip lookup, playback and sampling of the legacy Animation.

#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// currentClip returns a reference, so its empty answer has to be an object that outlives the call.
const std::string kNoClip;
}

// clips is public and may shrink after Play, so the index is checked on every lookup. The pointer
// holds only until clips is next changed.
AnimationClip* Animation::clip() {
    if (clip_ < 0 || clip_ >= static_cast<int>(clips.size())) return nullptr;
    return &clips[clip_];
}

const std::string& Animation::currentClip() const {
    if (clip_ < 0 || clip_ >= static_cast<int>(clips.size())) return kNoClip;
    return clips[clip_].name;
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ && currentClip() == clipName;
}

bool Animation::Play(std::string_view clipName) {
    std::string_view wanted = clipName.empty() ? std::string_view(defaultClip) : clipName;
    int index = -1;
    if (wanted.empty()) {
        if (!clips.empty()) index = 0;
    } else {
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == wanted) index = static_cast<int>(i);
    }
    if (index < 0) {
        Log::Error("Animation on '" + gameObject().name + "': no clip '" + std::string(wanted) +
                   "'");
        return false;
    }
    // Nothing is written before the lookup succeeds, so a failed Play leaves the current clip
    // running. Setting the fields before Sample lets a sample function see the new clip at time 0.
    clip_ = index;
    time_ = 0;
    playing_ = true;
    Sample();
    return true;
}

void Animation::Rewind() {
    time_ = 0;
    if (clip()) Sample();
}

void Animation::Sample() {
    AnimationClip* c = clip();
    if (c && c->sample) c->sample(gameObject(), time_);
}

void Animation::OnEnable() {
    if (!registered_) Engine::Get().animation().Register(this);
    if (playAutomatically) Play();
}

void Animation::OnDisable() {
    if (registered_) Engine::Get().animation().Unregister(this);
}

void Animation::Advance(float deltaTime) {
    AnimationClip* c = clip();
    if (!playing_ || !c) return;
    time_ += std::max(0.f, deltaTime);
    // A looping clip without a positive length is treated as a one-shot, which keeps fmod from a
    // zero divisor.
    if (!c->loop || c->length <= 0) {
        if (time_ >= c->length) {
            time_ = std::max(c->length, 0.f);
            // Stopped before sampling, so a sample function may play again.
            playing_ = false;
        }
    } else if (time_ >= c->length) {
        // The overshoot is kept: at length 1.5, 1.4 plus a step of 0.3 gives 1.7 and wraps to 0.2.
        time_ = std::fmod(time_, c->length);
    }
    Sample();
}

}  // namespace engine
