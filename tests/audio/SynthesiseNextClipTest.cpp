// The browser's deferred sounds: silent clips get their synthesised samples one call at a time,
// in place, so a source that took the clip at start plays the real sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/ClipSynth.h"
#include "audio/InstallSoundBackend.h"
#include "engine/audio/AudioSystem.h"

namespace audio {

TEST(SynthesiseNextClipTest, FillsEverySilentClipInPlaceOneACall) {
    engine::AudioSystem system;
    RegisterSilentGameClips(system);
    const auto& names = ClipSynth::Names();
    ASSERT_FALSE(names.empty());
    std::shared_ptr<engine::AudioClip> held = system.GetClip(names.back());
    const float silentLength = held->lengthSeconds;
    ASSERT_TRUE(held->samples.empty());

    size_t calls = 0;
    while (SynthesiseNextClip(system)) ASSERT_LE(++calls, names.size());
    EXPECT_EQ(calls, names.size());
    EXPECT_FALSE(SynthesiseNextClip(system)) << "nothing left to make";

    EXPECT_EQ(system.GetClip(names.back()), held);
    EXPECT_EQ(held->samples, ClipSynth::Make(names.back()).samples);
    EXPECT_FLOAT_EQ(held->lengthSeconds, silentLength) << "the length the game already used";
    for (const std::string& name : names)
        EXPECT_FALSE(system.GetClip(name)->samples.empty()) << name;
}

TEST(SynthesiseNextClipTest, LeavesClipsThatHaveTheirSound) {
    engine::AudioSystem system;
    const std::string& name = ClipSynth::Names().front();
    system.RegisterClip(std::make_shared<engine::AudioClip>(
        engine::AudioClip::FromSamples(name, {0.5f, -0.5f}, 44100)));
    while (SynthesiseNextClip(system)) {
    }
    EXPECT_EQ(system.GetClip(name)->samples, (std::vector<float>{0.5f, -0.5f}));
}

}  // namespace audio
