// Audio sources against the silent backend: one-shots, the voice and its timeline, mute.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// The tests act on a source, Tick the engine and read what reached a backend that only records. A
// voice started by Play keeps its own timeline in game time, so it can be playing while muted with
// nothing sent to the backend. One-shots go out at once and carry no source id. Mute changes on a
// voice reach the backend at the next Tick.
constexpr float kFrame = 1.f / 60;

struct Audio : ::testing::Test {
    Engine engine;
    SilentAudioBackend* silent = nullptr;
    std::shared_ptr<AudioClip> hit = std::make_shared<AudioClip>(
        AudioClip::FromSamples("hit", std::vector<float>(22050, 0.f)));  // half a second
    std::shared_ptr<AudioClip> music = std::make_shared<AudioClip>(
        AudioClip{.name = "music", .lengthSeconds = 2, .sampleRate = 44100, .samples = {}});

    void SetUp() override {
        auto backend = std::make_unique<SilentAudioBackend>();
        // Taken before the move: the engine owns the backend from then on, and this pointer only
        // observes it.
        silent = backend.get();
        engine.audio().UseBackend(std::move(backend));
        engine.audio().RegisterClip(hit);
        engine.audio().RegisterClip(music);
    }
    AudioSource* MakeSource() {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // Cleared before the first Tick, when a source would otherwise start by itself.
        s->playOnAwake = false;
        return s;
    }
};

}  // namespace

TEST_F(Audio, OneShotsOverlapAndMuteSilencesThem) {
    AudioSource* s = MakeSource();
    s->volume = 0.5f;
    s->PlayOneShot(*engine.audio().GetClip("hit"));
    s->PlayOneShot(*hit, 0.5f);
    ASSERT_EQ(silent->played.size(), 2u);
    EXPECT_EQ(silent->playedNames(), (std::vector<std::string>{"hit", "hit"}));
    EXPECT_FLOAT_EQ(silent->played[0].volume, 0.5f);
    // The source's volume times the call's scale: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(silent->played[1].volume, 0.25f);
    EXPECT_EQ(silent->played[0].sourceId, -1);

    s->mute = true;
    s->PlayOneShot(*hit);
    s->clip = hit;
    s->Play();
    EXPECT_EQ(silent->played.size(), 2u);

    engine.audio().masterVolume = 0.5f;
    s->mute = false;
    s->PlayOneShot(*hit);
    // Master volume multiplies in as well: 0.5 * 0.5 * 1.
    EXPECT_FLOAT_EQ(silent->played.back().volume, 0.25f);
    EXPECT_EQ(engine.audio().GetClip("missing"), nullptr);
}

TEST_F(Audio, PlayingLastsTheClipLengthInGameTime) {
    AudioSource* s = MakeSource();
    s->Play();  // no clip: nothing
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(silent->played.empty());

    s->clip = hit;
    s->Play();
    ASSERT_EQ(silent->played.size(), 1u);
    EXPECT_EQ(silent->played[0].sourceId, s->sourceId());
    EXPECT_TRUE(s->isPlaying());
    // 29 frames are about 0.483 s, short of the half second. Frame 30 lands on the boundary, where
    // rounding could go either way, so the end is checked after frame 31.
    for (int i = 0; i < 29; ++i) engine.Tick(kFrame);
    EXPECT_TRUE(s->isPlaying());
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(silent->stopped, std::vector<int>{s->sourceId()});
}

TEST_F(Audio, LoopingMusicPlaysOnAwakeAndFollowsMute) {
    auto* s = GameObject::Create("music")->AddComponent<AudioSource>();
    s->clip = music;
    s->loop = true;
    s->mute = true;  // the player turned music off
    engine.Tick(kFrame);
    EXPECT_TRUE(silent->played.empty());
    // Five seconds, well past the two-second clip.
    for (int i = 0; i < 300; ++i) engine.Tick(kFrame);
    EXPECT_TRUE(s->isPlaying());  // a loop never runs out

    s->mute = false;
    // The voice was already running, so unmuting alone brings it to the backend, without another
    // Play.
    engine.Tick(kFrame);
    ASSERT_EQ(silent->played.size(), 1u);
    EXPECT_TRUE(silent->played[0].loop);
    s->mute = true;
    engine.Tick(kFrame);
    EXPECT_EQ(silent->stopped, std::vector<int>{s->sourceId()});

    s->mute = false;
    // No Tick since unmuting, so the backend has not been restarted yet; the second play counted
    // below comes from enabling, within SetActive itself.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject().SetActive(true);  // re-enabled: plays again
    EXPECT_EQ(silent->played.size(), 2u);
}
