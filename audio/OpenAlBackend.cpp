// OpenAL Soft behind the engine's sound interface: clips become 16-bit mono buffers the first
// time they play, voices are plain AL sources.
#include "audio/OpenAlBackend.h"

#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine/log/Log.h"

namespace audio {

namespace {

// Converts float samples to signed 16-bit. Scaling by 32767 keeps both ends in range: 1 gives
// 32767, -1 gives -32767 and 0.5 gives 16384 after rounding. The clamp stops louder samples from
// wrapping round, and NaN or infinity becomes silence, because lround has no defined result for
// them.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.f));
    }
    return pcm;
}

}  // namespace

// The assert is gone in release builds; a count of zero then makes Open return false, as no voice
// gets created.
OpenAlBackend::OpenAlBackend(OpenAlConfig config) : config_(config) {
    assert(config_.oneShotVoices > 0 && "OpenAlConfig.oneShotVoices must be at least 1");
}

OpenAlBackend::~OpenAlBackend() {
    Close();
}

// Calling it again while open changes nothing. Each failure path leaves the object closed, so a
// later call can start afresh.
bool OpenAlBackend::Open() {
    if (isOpen()) return true;
    device_ = alcOpenDevice(config_.deviceName);
    if (!device_) {
        engine::Log::Info("sound: no audio device; playing silently");
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        engine::Log::Info("sound: the audio device gave no context; playing silently");
        Close();
        return false;
    }
    // OpenAL holds an error until it is read, so a leftover one would be blamed on the first voice
    // below.
    alGetError();  // start from a clean error state
    errorCount_ = 0;
    for (int i = 0; i < config_.oneShotVoices; ++i) {
        Voice voice;
        alGenSources(1, &voice.source);
        // A device may grant fewer voices than configured. Those already made are kept, and only
        // having none at all counts as failure.
        if (!Check("creating a one-shot voice")) break;
        oneShots_.push_back(voice);
    }
    if (oneShots_.empty()) {
        Close();
        return false;
    }
    return true;
}

// Works on a half-opened object too, since each handle is tested first. Order matters: sources go
// before the buffers they hold, because OpenAL refuses to delete a buffer still attached to a
// source, and the context goes before its device.
void OpenAlBackend::Close() {
    if (context_) {
        alcMakeContextCurrent(context_);
        for (const Voice& voice : oneShots_) {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
        for (const auto& [id, source] : sources_) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        // A context must not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    oneShots_.clear();
    sources_.clear();
    buffers_.clear();
    context_ = nullptr;
    device_ = nullptr;
}

void OpenAlBackend::Resume() {
#ifdef __EMSCRIPTEN__
    // The page's audio context starts suspended; resuming the device resumes it.
    if (device_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        // An extension function is not linked directly, so its address is looked up at run time.
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        if (resume) resume(device_);
    }
#endif
}

void OpenAlBackend::SetMasterVolume(float volume) {
    if (!isOpen()) return;
    alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f));
    Check("setting the master volume");
}

void OpenAlBackend::PlayOneShot(const engine::AudioClip& clip, float volume) {
    if (!isOpen()) return;
    ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    // A free voice if there is one, else the one that started longest ago.
    Voice* chosen = nullptr;
    // With start numbers 5, 3 and 4 all still playing, the voice numbered 3 is cut off and reused.
    // Open fails without at least one voice, so something is always chosen.
    for (Voice& voice : oneShots_) {
        if (!IsPlaying(voice.source)) {
            chosen = &voice;
            break;
        }
        if (!chosen || voice.startedAt < chosen->startedAt) chosen = &voice;
    }
    // A running count orders the voices by start, without ties, for the choice above and for
    // PlayingOneShots.
    chosen->startedAt = ++playCount_;
    chosen->clip = clip.name;
    Start(chosen->source, buffer, volume, false);
}

void OpenAlBackend::PlaySource(int sourceId, const engine::AudioClip& clip, float volume,
                               bool loop) {
    if (!isOpen()) return;
    ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    ALuint source = SourceFor(sourceId);
    if (source) Start(source, buffer, volume, loop);
}

// The source stays in the map, so the next PlaySource with this id reuses it.
void OpenAlBackend::StopSource(int sourceId) {
    if (!isOpen()) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    Check("stopping a voice");
}

std::vector<std::string> OpenAlBackend::PlayingOneShots() const {
    std::vector<const Voice*> playing;
    for (const Voice& voice : oneShots_)
        if (IsPlaying(voice.source)) playing.push_back(&voice);
    // Voices are reused in any slot order, so sorting by start number is what lists the oldest
    // sound first.
    std::sort(playing.begin(), playing.end(),
              [](const Voice* a, const Voice* b) { return a->startedAt < b->startedAt; });
    std::vector<std::string> names;
    for (const Voice* voice : playing) names.push_back(voice->clip);
    return names;
}

bool OpenAlBackend::IsSourcePlaying(int sourceId) const {
    auto it = sources_.find(sourceId);
    return it != sources_.end() && IsPlaying(it->second);
}

// Returns the cached buffer for the clip's name, or uploads a new one. Zero means there is nothing
// to play, and callers then leave their voices untouched.
ALuint OpenAlBackend::BufferFor(const engine::AudioClip& clip) {
    if (clip.samples.empty()) return 0;
    if (clip.sampleRate <= 0) {
        engine::Log::Error("sound: clip '" + clip.name + "' has no sample rate; not played");
        return 0;
    }
    auto it = buffers_.find(clip.name);
    if (it != buffers_.end()) {
        const Buffer& b = it->second;
        // Compared by content: a copy of the clip keeps the buffer, a changed clip does not.
        if (b.sampleRate == clip.sampleRate && b.samples == clip.samples) return b.id;
        // A clip registered again under the same name: voices on the old sound let go of it
        // so its buffer can be freed.
        auto release = [&](ALuint source) {
            // Only voices holding this very buffer are stopped; the rest play on.
            ALint current = 0;
            alGetSourcei(source, AL_BUFFER, &current);
            if (static_cast<ALuint>(current) != b.id) return;
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        };
        for (const Voice& voice : oneShots_) release(voice.source);
        for (const auto& [id, source] : sources_) release(source);
        alDeleteBuffers(1, &b.id);
        Check("freeing a replaced clip");
        buffers_.erase(it);
    }
    // The samples are kept beside the buffer so that a later call can compare content.
    Buffer b{0, clip.sampleRate, clip.samples};
    alGenBuffers(1, &b.id);
    if (!Check("creating a buffer")) return 0;
    std::vector<int16_t> pcm = ToPcm16(clip.samples);
    // The size is in bytes, two per sample: 44100 samples make 88200. OpenAL copies the data, so
    // pcm may go afterwards.
    alBufferData(b.id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 clip.sampleRate);
    if (!Check("filling a buffer")) {
        alDeleteBuffers(1, &b.id);
        return 0;
    }
    // Stored only after a successful upload, so a failed clip is tried again at its next play.
    buffers_[clip.name] = b;
    return b.id;
}

ALuint OpenAlBackend::SourceFor(int sourceId) {
    auto it = sources_.find(sourceId);
    if (it != sources_.end()) return it->second;
    ALuint source = 0;
    alGenSources(1, &source);
    // Read directly rather than through Check, so running out of voices is neither logged as an
    // error nor counted.
    if (alGetError() != AL_NO_ERROR) {
        // Out of voices (the device has a fixed number): take over a silent one.
        for (auto idle = sources_.begin(); idle != sources_.end(); ++idle) {
            if (IsPlaying(idle->second)) continue;
            source = idle->second;
            // The former owner loses its entry and asks for a source again when it next plays. The
            // loop must end here, as the erase invalidates the iterator.
            sources_.erase(idle);
            break;
        }
        if (!source) {
            engine::Log::Warning("sound: every voice is busy; a source stays silent");
            return 0;
        }
    }
    sources_[sourceId] = source;
    return source;
}

void OpenAlBackend::Start(ALuint source, ALuint buffer, float volume, bool loop) {
    alSourceStop(source);  // a restart, and a stopped voice can take a new buffer
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.f, 1.f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The game's sounds are not placed in space: every voice plays at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Zero distance from the listener means no attenuation or panning.
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcePlay(source);
    Check("starting a voice");
}

bool OpenAlBackend::IsPlaying(ALuint source) const {
    // The starting value stands if the query fails, so an invalid source counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Reading the error also clears it, so each call covers everything since the previous read; after
// a batch such as Start's, it cannot tell which call failed.
bool OpenAlBackend::Check(const char* what) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    ++errorCount_;
    engine::Log::Error(std::string("sound: OpenAL error ") + alGetString(error) + " " + what);
    return false;
}

}  // namespace audio
