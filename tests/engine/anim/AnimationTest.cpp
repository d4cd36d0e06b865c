// The legacy Animation: play, stop, restart and rewind of named clips, and how a clip's time
// reaches its sample function.

#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Each test drives one component through two clips that share a pose function, which logs the time
// it is handed and writes it into the object's x scale. Play samples time 0 at once and each later
// Tick adds one sample, so the log holds one entry more than the frames advanced. Quarter-second
// frames are exact in binary, which lets the logs be compared with ==.
constexpr float kFrame = 0.25f;

struct AnimationTest : ::testing::Test {
    Engine engine;
    GameObject* obj = GameObject::Create("notice");
    Animation* anim = obj->AddComponent<Animation>();
    std::vector<float> samples;

    void SetUp() override {
        auto pose = [this](GameObject& o, float t) {
            samples.push_back(t);
            o.transform().localScale.x = 1 + t;
        };
        anim->clips.push_back({.name = "Pop", .length = 1.f, .sample = pose});
        anim->clips.push_back({.name = "Spin", .length = 0.5f, .loop = true, .sample = pose});
    }
};

TEST_F(AnimationTest, PlayStopAndRestart) {
    EXPECT_TRUE(anim->Play());  // the first clip when no name is given
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    anim->Stop();
    engine.Tick(kFrame);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(samples, (std::vector<float>{0.f, 0.25f, 0.5f}));
    EXPECT_EQ(obj->transform().localScale.x, 1.5f);  // left as sampled at the stop

    samples.clear();
    anim->Play("Pop");  // from the start again
    // Time reaches the length on the fourth Tick and ends the clip, so the last two Ticks add no
    // sample.
    for (int i = 0; i < 6; ++i) engine.Tick(kFrame);
    EXPECT_EQ(samples, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(obj->transform().localScale.x, 2.f);
}

TEST_F(AnimationTest, OneShotClampsAtItsLengthAndLoopsWrap) {
    anim->Play("Pop");
    // The sum passes the end, 0.3, 0.6, 0.9, 1.2, and the last sample is clamped to 1.
    engine.Tick(0.3f);
    engine.Tick(0.3f);
    engine.Tick(0.3f);
    engine.Tick(0.3f);
    EXPECT_EQ(samples.back(), 1.f);
    EXPECT_FALSE(anim->IsPlaying());

    samples.clear();
    anim->Play("Spin");
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    // Unwrapped times 0, 0.25, 0.5, 0.75 with length 0.5: the end itself wraps to 0.
    EXPECT_EQ(samples, (std::vector<float>{0.f, 0.25f, 0.f, 0.25f}));
    EXPECT_TRUE(anim->IsPlaying("Spin"));
}

TEST_F(AnimationTest, RewindAndUnknownClip) {
    anim->Play("Pop");
    engine.Tick(kFrame);
    anim->Rewind();
    // Rewind poses the object without waiting for a Tick.
    EXPECT_EQ(obj->transform().localScale.x, 1.f);
    EXPECT_TRUE(anim->IsPlaying());
    engine.Tick(kFrame);
    EXPECT_EQ(samples.back(), 0.25f);

    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_TRUE(anim->IsPlaying("Pop"));
}

TEST_F(AnimationTest, InactiveObjectDoesNotAdvance) {
    anim->Play("Pop");
    // Deactivating pauses the clip: its time is kept, not restarted.
    obj->SetActive(false);
    engine.Tick(kFrame);
    obj->SetActive(true);
    engine.Tick(kFrame);
    EXPECT_EQ(samples, (std::vector<float>{0.f, 0.25f}));
}

}  // namespace
}  // namespace engine
