// Legacy animation: named clips whose sample function poses the object at a clip time.
// Play runs a clip from the start, Stop leaves the object as last sampled, Rewind goes back to
// the start. Advanced by the AnimationSystem in step 5 of the frame while enabled on an active
// object; a one-shot clip is sampled at its length on the advance that reaches it, then stops.
//
//   auto* anim = notice->AddComponent<Animation>();
//   anim->clips.push_back({.name = "Blink", .length = 1.5f,
//                          .sample = [](GameObject& o, float t) { ... }});
//   anim->Stop(); anim->Play();  // restart the default clip
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::function<void(GameObject&, float time)> sample;
};

class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;         // empty: the first clip
    bool playAutomatically = false;  // play the default clip whenever the component is enabled

    // Plays `clipName` (the default clip when empty) from the start and samples it at 0 at once.
    // An unknown name is logged; nothing changes and false is returned.
    bool Play(std::string_view clipName = {});
    void Stop() { playing_ = false; }
    // Back to the start of the current clip, sampled at 0; keeps playing if it was.
    void Rewind();
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view clipName) const;
    // The clip last played, or empty.
    const std::string& currentClip() const;
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    void Advance(float deltaTime);
    AnimationClip* clip();
    void Sample();

    int clip_ = -1;
    float time_ = 0;
    bool playing_ = false;
    bool registered_ = false;
};

}  // namespace engine
