// Stamping events with the envelope; the sequence number reserved ahead in the store.
#include "platform/upload/EventEnvelope.h"

#include <charconv>
#include <chrono>
#include <random>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/Preferences.h"
#include "engine/text/DateTime.h"

namespace platform {

namespace {

using engine::json::Json;

uint64_t ReadSavedSeq() {
    std::string text = engine::PlayerPrefs::GetString(EventEnvelope::seqKey);
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty()) return 1;
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) {
        // Numbers already used may lie anywhere below: jump far past them rather than reuse one.
        engine::Log::Error("AnalyticsSeq: the saved sequence number is not a number; restarted");
        return uint64_t{1} << 40;
    }
    return value;
}

std::string Dump(const Json& j) {
    // Invalid UTF-8 in a value is replaced rather than refused: the event must still be kept.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

EventEnvelope::EventEnvelope(EnvelopeIdentity identity) : identity_(std::move(identity)) {
    next_ = reservedEnd_ = ReadSavedSeq();
}

int64_t EventEnvelope::NowUtcMs() {
    if (!engine::DeviceClock::IsOverridden())
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    static const int64_t epochTicks = engine::DateTime(1970, 1, 1).Ticks();
    return (engine::DeviceClock::Now().Ticks() - epochTicks) / 10000;
}

std::string EventEnvelope::RandomHex32() {
    static const char* digits = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id += digits[bits & 15];
    }
    return id;
}

bool EventEnvelope::NewSession() {
    sessionId_ = RandomHex32();
    return next_ == 1;
}

uint64_t EventEnvelope::NextSeq() {
    if (next_ >= reservedEnd_) {
        // Saved and committed before the number is used: a kill can skip numbers, never reuse.
        reservedEnd_ = next_ + kSeqBlock;
        engine::PlayerPrefs::SetString(seqKey, std::to_string(reservedEnd_));
        if (engine::Engine::HasInstance()) engine::Engine::Get().prefs().Save();
    }
    return next_++;
}

void EventEnvelope::SaveSeq() {
    reservedEnd_ = next_;
    engine::PlayerPrefs::SetString(seqKey, std::to_string(next_));
}

const Json& EventEnvelope::Experiments() {
    std::string text = engine::PlayerPrefs::GetString(experimentsKey);
    if (text == experimentsText_) return experiments_;
    experimentsText_ = std::move(text);
    experiments_ = Json::object();
    Json doc;
    engine::JsonError error;
    if (!experimentsText_.empty() && engine::ParseOutsideJson(experimentsText_, doc, error) &&
        doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.value().is_string() && !it.value().get_ref<const std::string&>().empty())
                experiments_[it.key()] = it.value();
    }
    // A malformed key is the experiments' own concern (their loader logs it): none here.
    return experiments_;
}

StampedEvent EventEnvelope::Stamp(const char* sdk, const std::string& name, const Json& params) {
    if (sessionId_.empty()) NewSession();
    StampedEvent out;
    out.seq = NextSeq();
    const Json& experiments = Experiments();
    Json e = Json::object();
    e["install_id"] = identity_.installId;
    e["seq"] = out.seq;
    e["session_id"] = sessionId_;
    e["ts_ms"] = NowUtcMs();
    e["app_version"] = identity_.appVersion;
    e["platform"] = identity_.platform;
    e["experiments"] = experiments;
    e["sdk"] = sdk;
    e["name"] = name;
    e["params"] = params;
    out.line = Dump(e);
    e["experiments"] = Dump(experiments);
    e["params"] = Dump(params);
    out.row = Dump(e);
    return out;
}

}  // namespace platform
