// The OpenAL backend on OpenAL Soft's test drivers: "null" mixes into nothing, "wave" writes the
// mix to a WAV file in real time. OpenAL reads its driver choice once per process, so every
// scenario runs in a child process of its own with its environment set first.
#include "audio/OpenAlBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/ClipSynth.h"
#include "audio/InstallSoundBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/log/Log.h"

namespace {

using audio::OpenAlBackend;
using Names = std::vector<std::string>;

// Failures a child process reports through its standard error and exit code.
struct Checks {
    // One line per failed check. A scenario runs in another process, where a failed gtest
    // expectation would not be counted by the parent, so failures are gathered as text instead.
    std::string failures;
    // Records a failure and carries on, so one run reports every broken check. A scenario that
    // would go on to use a null pointer has to return by itself.
    void operator()(bool ok, const std::string& what) {
        if (!ok) failures += "failed: " + what + "\n";
    }
};

// Runs the scenario as a gtest death test: the child must exit with 0, which it does only when no
// check failed. The empty pattern accepts any error output, and gtest shows that output when the
// exit code is wrong. _Exit leaves without running static destructors or exit handlers; the
// scenario's own objects are already gone by then, because the scenario has returned.
template <typename Scenario>
void RunInChild(Scenario scenario) {
    EXPECT_EXIT(
        {
            Checks check;
            scenario(check);
            std::fputs(check.failures.c_str(), stderr);
            std::_Exit(check.failures.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A steady tone long enough to outlast the test, at a low rate to stay small.
engine::AudioClip LongTone(const std::string& name) {
    // 80000 samples at 8000 per second last ten seconds, so no voice runs out by itself while a
    // scenario is checking what is playing.
    std::vector<float> s(8000 * 10);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.1f * float(i));
    return engine::AudioClip::FromSamples(name, std::move(s), 8000);
}

std::string Join(const Names& names) {
    std::string out;
    for (const auto& n : names) out += n + " ";
    return out;
}

TEST(OpenAlBackend, OneShotsOverlapAndTheOldestIsCutWhenAllVoicesAreBusy) {
    RunInChild([](Checks& check) {
        // Set before the backend exists, because the library's first use in this process fixes the
        // driver.
        setenv("ALSOFT_DRIVERS", "null", 1);
        OpenAlBackend al({.oneShotVoices = 4});
        check(al.Open(), "the null device opens");
        engine::AudioClip a = LongTone("a"), b = LongTone("b"), c = LongTone("c"),
                          d = LongTone("d");
        al.PlayOneShot(a, 1);
        // Copying the clip copies its vector, so name and samples are equal but the address is
        // not. The backend must not take this for a changed sound, which would cut the first 'a'.
        engine::AudioClip copyOfA = a;  // the same sound from other storage
        al.PlayOneShot(copyOfA, 0.5f);
        al.PlayOneShot(b, 1);
        check(al.PlayingOneShots() == Names{"a", "a", "b"},
              "a second 'a' overlaps the first: " + Join(al.PlayingOneShots()));
        // Three voices are busy, so 'c' takes the fourth and 'd' finds none free. The first 'a' is
        // the oldest and gives way: a, a, b, c becomes a, b, c, d.
        al.PlayOneShot(c, 1);
        al.PlayOneShot(d, 1);
        check(al.PlayingOneShots() == Names{"a", "b", "c", "d"},
              "the oldest voice is cut: " + Join(al.PlayingOneShots()));
        // All four voices are busy here, so an empty clip that claimed a voice would show up as a
        // missing older sound.
        al.PlayOneShot(engine::AudioClip::FromSamples("empty", {}), 1);
        check(al.PlayingOneShots().size() == 4, "an empty clip plays nothing and cuts nothing");
        check(al.errorCount() == 0, "no OpenAL error");
    });
}

TEST(OpenAlBackend, SourcesPlayStopAndRestartBesideOneShots) {
    RunInChild([](Checks& check) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        OpenAlBackend al({.oneShotVoices = 2});
        check(al.Open(), "the null device opens");
        engine::AudioClip music = LongTone("music"), click = LongTone("click");
        al.PlaySource(7, music, 0.5f, true);
        al.PlaySource(8, music, 0.5f, false);
        for (int i = 0; i < 3; ++i) al.PlayOneShot(click, 1);  // more one-shots than voices
        check(al.IsSourcePlaying(7) && al.IsSourcePlaying(8), "one-shots leave sources alone");
        al.StopSource(7);
        check(!al.IsSourcePlaying(7) && al.IsSourcePlaying(8), "stop ends only its own source");
        check(al.PlayingOneShots() == Names{"click", "click"}, "stopping leaves one-shots");
        // The same id comes back with another clip and without looping, so nothing of its earlier
        // use may stick.
        al.PlaySource(7, click, 1, false);
        check(al.IsSourcePlaying(7), "a stopped source plays again");
        al.StopSource(99);  // never played: nothing to stop
        // A different sound registered under a playing clip's name replaces it everywhere.
        engine::AudioClip newMusic = engine::AudioClip::FromSamples("music", {0.1f, 0.2f, 0.1f});
        // Source 8 still plays the old "music" from before. OpenAL refuses to delete or refill a
        // buffer that is attached to a source, so the voice has to let go first; the error count
        // checked below would betray a wrong order.
        al.PlayOneShot(newMusic, 1);
        check(!al.IsSourcePlaying(8), "the voice on the replaced sound lets it go");
        al.SetMasterVolume(0.3f);
        check(al.errorCount() == 0, "no OpenAL error");
        al.Close();
        check(!al.isOpen() && !al.IsSourcePlaying(8), "closing ends everything");
        al.PlayOneShot(click, 1);  // after closing: silently nothing
        check(al.PlayingOneShots().empty(), "a closed backend plays nothing");
    });
}

// The peak of a 16-bit PCM WAV file's samples, 0..1; -1 when the file is not such a WAV.
float WavPeak(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Twelve bytes are the RIFF header: tag, size and form type. The chunks start right after it.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1;
    // Copies the four bytes out because a chunk may start at an address not aligned for a 32-bit
    // read. The value is taken in the machine's own byte order, which matches the file's on a
    // little-endian one.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    int bits = 0;
    // Walks the chunks, each a four-byte tag, a four-byte size and then its body, until the
    // samples are found or no whole chunk header is left.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = u32(at + 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            // Bits per sample is the 16-bit field 14 bytes into the body, so 22 from the chunk's
            // start. The casts keep a byte of 128 or more from being sign-extended into the other
            // one.
            bits = static_cast<uint8_t>(bytes[at + 22]) | static_cast<uint8_t>(bytes[at + 23]) << 8;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // Also rejects a file whose data comes before its format, since bits is still zero
            // then.
            if (bits != 16) return -1;
            // The size is written on close; while zero the data runs to the end of the file.
            size_t end = size ? std::min(bytes.size(), at + 8 + size) : bytes.size();
            int peak = 0;
            // Reads whole samples only; an odd byte at the end, as a file still being written may
            // have, is ignored.
            for (size_t i = at + 8; i + 1 < end; i += 2) {
                int16_t s;
                std::memcpy(&s, bytes.data() + i, 2);
                // Widened to int first, so that -32768 has a positive counterpart; it then reads
                // as exactly 1.0.
                peak = std::max(peak, std::abs(int(s)));
            }
            return float(peak) / 32768.f;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return -1;
}

TEST(OpenAlBackend, APlayedClipReachesTheDeviceAtItsVolume) {
    RunInChild([](Checks& check) {
        // The process id keeps test runs going on at the same time out of each other's files.
        std::string dir = testing::TempDir() + "openal_wave_" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        std::string wav = dir + "/mix.wav", conf = dir + "/alsoft.conf";
        // The stream is a temporary and closes at the end of this statement, so the configuration
        // is complete on disk before OpenAL looks for it.
        std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wav
                            << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        engine::AudioClip coin = audio::ClipSynth::Make("coin");

        // Mixes for a moment (the wave writer runs in real time) and reads back the peak.
        auto mix = [&](float volume) {
            OpenAlBackend al;
            // -2 tells a device that did not open from a file that could not be read, which gives
            // -1. Both fail the checks below.
            if (!al.Open()) return -2.f;
            if (volume > 0) al.PlayOneShot(coin, volume);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Closed before reading, so the writer has finished with the file.
            al.Close();
            return WavPeak(wav);
        };
        // The three mixes run in this order and write to the same path. The quiet one comes after
        // the loud one, so it also shows that each mix starts the file afresh.
        float silent = mix(0), loud = mix(1), quiet = mix(0.25f);
        check(silent >= 0 && silent < 0.001f,
              "nothing played gives silence (dither aside), got " + std::to_string(silent));
        check(loud > 0.2f, "the clip is heard, peak " + std::to_string(loud));
        // Compares the two peaks with each other, so the clip's own level does not matter: 0.8 and
        // 0.2 give 0.25, and anything between 0.2 and 0.3 passes.
        check(std::abs(quiet / loud - 0.25f) < 0.05f,
              "a quarter volume gives a quarter level: " + std::to_string(quiet / loud));
        std::filesystem::remove_all(dir);
    });
}

TEST(OpenAlBackend, NoDeviceMeansSilenceNotAnError) {
    RunInChild([](Checks& check) {
        setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
        int infos = 0, others = 0;
        // The sink refers to the two counters on this stack frame, so it is removed at the end of
        // the scenario, before they go.
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view) {
            ++(level == engine::LogLevel::Info ? infos : others);
        });
        OpenAlBackend al;
        check(!al.Open() && !al.isOpen(), "no device: Open fails");
        engine::AudioClip clip = LongTone("x");
        // Every call on a backend that never opened must do nothing and log nothing; the message
        // counts at the end include whatever these calls say.
        al.PlayOneShot(clip, 1);
        al.PlaySource(1, clip, 1, true);
        al.StopSource(1);
        al.Resume();
        check(!al.IsSourcePlaying(1) && al.PlayingOneShots().empty(), "nothing plays");

        // The second failed open of this scenario, this time through the installer, which is why
        // two info lines are expected in the end.
        engine::AudioSystem system;
        check(!audio::InstallSoundBackend(system), "install reports silence");
        check(dynamic_cast<engine::SilentAudioBackend*>(&system.backend()) != nullptr,
              "the silent backend stays");
        for (const std::string& name : audio::ClipSynth::Names())
            check(system.HasClip(name), "clip " + name + " is registered all the same");
        check(infos == 2 && others == 0, "one info line per failed open, no warning or error");
        engine::Log::SetSink(nullptr);
    });
}

TEST(OpenAlBackend, InstallUsesOpenAlWhenThereIsADevice) {
    RunInChild([](Checks& check) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        engine::AudioSystem system;
        check(audio::InstallSoundBackend(system), "install reports OpenAL");
        auto* al = dynamic_cast<OpenAlBackend*>(&system.backend());
        check(al != nullptr, "the OpenAL backend is in use");
        auto coin = system.GetClip("coin");
        check(coin != nullptr, "the clips are registered");
        // A failed check does not stop the scenario, so the pointers are tested again before use.
        if (!al || !coin) return;
        system.backend().PlayOneShot(*coin, 1);
        check(al->PlayingOneShots() == Names{"coin"}, "a registered clip plays");
        check(al->errorCount() == 0, "no OpenAL error");
    });
}

}  // namespace
