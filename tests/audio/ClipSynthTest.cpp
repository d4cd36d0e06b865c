// The synthesised clips: there, of sane length, inside full scale, audible, click-free at both
// ends, repeatable, and each recognisably its own sound.
#include "audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using audio::ClipSynth;

// Level and rough pitch of a stretch of samples, the two measures by which the tests compare clips
// without listening to them. Both stay zero for a stretch too short to measure. The overloads
// below narrow down to one sample loop: a whole clip, or a part given as fractions of its length,
// becomes an index range.
struct Shape {
    float rms = 0;
    float crossingsPerSecond = 0;  // a rough pitch: higher sounds cross zero more often
};

Shape ShapeOf(const std::vector<float>& s, size_t from, size_t to, int rate) {
    Shape shape;
    // Fewer than two samples have no neighbours to compare, and an empty range would divide by
    // zero below. The test adds to from instead of subtracting the two, because an unsigned
    // difference would wrap when to is the smaller.
    if (to <= from + 1) return shape;
    double sum = 0;
    int crossings = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(s[i]) * s[i];
        // Zero counts as positive, so the run -1, 0, 1 is one crossing and not two. The first
        // sample has no predecessor inside the range, hence the guard.
        if (i > from && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    shape.rms = float(std::sqrt(sum / double(to - from)));
    // A pure tone crosses zero twice per cycle, so 440 Hz reads as about 880. Dividing by the
    // sample count and multiplying by the rate makes clips of different lengths and rates
    // comparable.
    shape.crossingsPerSecond = crossings * float(rate) / float(to - from);
    return shape;
}

Shape ShapeOf(const engine::AudioClip& c) {
    return ShapeOf(c.samples, 0, c.samples.size(), c.sampleRate);
}

// The part of a clip between two fractions of its length.
Shape ShapeOf(const engine::AudioClip& c, float from, float to) {
    size_t n = c.samples.size();
    return ShapeOf(c.samples, size_t(from * n), size_t(to * n), c.sampleRate);
}

struct Expected {
    const char* name;
    float minSeconds, maxSeconds;
};

TEST(ClipSynth, EveryClipHasASaneLengthLevelAndQuietEnds) {
    const Expected table[] = {
        {"button", 0.04f, 0.15f},       {"coin", 0.25f, 0.7f},
        {"victory", 1.0f, 1.5f},        {"defeat", 0.8f, 1.3f},
        {"dino_attack", 0.15f, 0.6f},   {"dino_spawn", 0.15f, 0.6f},
        {"dino_merge", 0.3f, 0.9f},     {"warrior_attack", 0.1f, 0.5f},
        {"warrior_spawn", 0.15f, 0.6f}, {"warrior_merge", 0.3f, 0.9f},
    };
    // The counts must agree before the loop, so a clip added to the synthesiser without a row here
    // fails instead of going unchecked.
    ASSERT_EQ(ClipSynth::Names().size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        engine::AudioClip clip = ClipSynth::Make(e.name);
        EXPECT_EQ(clip.name, e.name);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GE(clip.lengthSeconds, e.minSeconds);
        EXPECT_LE(clip.lengthSeconds, e.maxSeconds);
        ASSERT_FALSE(clip.samples.empty());
        float peak = 0;
        for (float s : clip.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 1.f);
        // The lower bounds catch two kinds of faint clip: this one a clip that is quiet
        // throughout, the RMS check below one with a single loud spike and little else.
        EXPECT_GT(peak, 0.5f);
        EXPECT_GT(ShapeOf(clip).rms, 0.03f);
        // A jump from or to silence would click.
        EXPECT_LT(std::abs(clip.samples.front()), 0.01f);
        EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
    }
}

TEST(ClipSynth, SameNameGivesTheSameSamples) {
    // Each clip is made twice and compared sample by sample, so noise in a sound has to come out
    // the same on every call.
    for (const std::string& name : ClipSynth::Names())
        EXPECT_EQ(ClipSynth::Make(name).samples, ClipSynth::Make(name).samples) << name;
    // Another rate is the same sound resampled, not a truncation.
    EXPECT_NEAR(ClipSynth::Make("victory", 22050).lengthSeconds,
                ClipSynth::Make("victory").lengthSeconds, 0.001f);
}

TEST(ClipSynth, ClipsAreDistinct) {
    const auto& names = ClipSynth::Names();
    std::vector<engine::AudioClip> clips;
    for (const std::string& name : names) clips.push_back(ClipSynth::Make(name));
    // The gap is measured against the larger value: 1.0 and 0.84 are apart, 1.0 and 0.9 are not.
    // Two zeros are never apart, so silent clips cannot pass as distinct.
    auto apart = [](float x, float y) { return std::abs(x - y) > 0.15f * std::max(x, y); };
    for (size_t i = 0; i < clips.size(); ++i) {
        for (size_t j = i + 1; j < clips.size(); ++j) {
            Shape a = ShapeOf(clips[i]), b = ShapeOf(clips[j]);
            // One clear difference in length, level or pitch is enough, since clips may well share
            // the other two.
            EXPECT_TRUE(apart(clips[i].lengthSeconds, clips[j].lengthSeconds) ||
                        apart(a.rms, b.rms) || apart(a.crossingsPerSecond, b.crossingsPerSecond))
                << names[i] << " and " << names[j] << " sound alike";
        }
    }
}

TEST(ClipSynth, DinosaursSoundLowerThanWarriorsAndResultsMoveTheRightWay) {
    for (const char* what : {"attack", "spawn", "merge"}) {
        float dino = ShapeOf(ClipSynth::Make(std::string("dino_") + what)).crossingsPerSecond;
        float warrior = ShapeOf(ClipSynth::Make(std::string("warrior_") + what)).crossingsPerSecond;
        // Less than half the crossings means roughly an octave or more below the warrior's
        // matching sound.
        EXPECT_LT(dino * 2, warrior) << what;
    }
    engine::AudioClip victory = ClipSynth::Make("victory"), defeat = ClipSynth::Make("defeat");
    // Compares the later part of each jingle with its opening: victory must end up at least 1.3
    // times as high, defeat below 0.8 times. The windows stop short of the end, where the clip
    // fades to nothing.
    EXPECT_GT(ShapeOf(victory, 0.5f, 0.9f).crossingsPerSecond,
              ShapeOf(victory, 0.f, 0.1f).crossingsPerSecond * 1.3f);
    EXPECT_LT(ShapeOf(defeat, 0.6f, 0.95f).crossingsPerSecond,
              ShapeOf(defeat, 0.f, 0.2f).crossingsPerSecond * 0.8f);
}

TEST(ClipSynth, UnknownNameGivesAnEmptyClip) {
    for (const engine::AudioClip& clip :
         {ClipSynth::Make("no_such_sound"), ClipSynth::Silent("no_such_sound")}) {
        EXPECT_EQ(clip.name, "no_such_sound");
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_EQ(clip.lengthSeconds, 0.f);
    }
}

// A headless run times its sounds by these lengths, so they must be the synthesised ones exactly.
TEST(ClipSynth, ASilentClipIsTheSoundsLengthWithoutItsSamples) {
    // Rounding to whole samples differs from rate to rate, so the exact float comparison below
    // holds only if both functions derive the length in the same way.
    for (int rate : {44100, 22050, 48000})
        for (const std::string& name : ClipSynth::Names()) {
            SCOPED_TRACE(name + " at " + std::to_string(rate));
            engine::AudioClip sound = ClipSynth::Make(name, rate);
            engine::AudioClip silent = ClipSynth::Silent(name, rate);
            EXPECT_EQ(silent.name, sound.name);
            EXPECT_EQ(silent.sampleRate, sound.sampleRate);
            EXPECT_EQ(silent.lengthSeconds, sound.lengthSeconds);
            EXPECT_TRUE(silent.samples.empty());
        }
}

}  // namespace
