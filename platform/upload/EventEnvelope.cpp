// Stamping events with the envelope; the sequence number reserved ahead in the store.
#include "platform/upload/EventEnvelope.h"

#include <charconv>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/Preferences.h"
#include "engine/text/DateTime.h"
#include "engine/text/RandomId.h"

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
    return engine::RandomHexId();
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

const std::string& EventEnvelope::ExperimentsText() {
    std::string text = engine::PlayerPrefs::GetString(experimentsKey);
    if (text == experimentsSaved_) return experimentsText_;
    experimentsSaved_ = std::move(text);
    Json kept = Json::object();
    Json doc;
    engine::JsonError error;
    if (!experimentsSaved_.empty() && engine::ParseOutsideJson(experimentsSaved_, doc, error) &&
        doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.value().is_string() && !it.value().get_ref<const std::string&>().empty())
                kept[it.key()] = it.value();
    }
    // A malformed key is the experiments' own concern (their loader logs it): none here.
    experimentsText_ = Dump(kept);
    experimentsQuoted_ = Dump(Json(experimentsText_));
    return experimentsText_;
}

StampedEvent EventEnvelope::Stamp(const char* sdk, const std::string& name, const Json& params) {
    if (sessionId_.empty()) NewSession();
    if (identityText_.empty()) {
        // The fields that never change, escaped once.
        identityText_ = "{\"install_id\":" + Dump(Json(identity_.installId));
        versionText_ = ",\"app_version\":" + Dump(Json(identity_.appVersion)) +
                       ",\"platform\":" + Dump(Json(identity_.platform));
    }
    StampedEvent out;
    out.seq = NextSeq();
    const std::string& experiments = ExperimentsText();
    std::string paramsText = Dump(params);
    // Both forms by hand from the same pieces: one dump of the values, no document built.
    std::string head = identityText_;
    head.append(",\"seq\":").append(std::to_string(out.seq));
    head.append(",\"session_id\":\"").append(sessionId_).push_back('"');
    head.append(",\"ts_ms\":").append(std::to_string(NowUtcMs()));
    head.append(versionText_).append(",\"experiments\":");
    std::string tail =
        ",\"sdk\":" + Dump(Json(sdk)) + ",\"name\":" + Dump(Json(name)) + ",\"params\":";
    out.line.reserve(head.size() + tail.size() + experiments.size() + paramsText.size() + 2);
    out.line.append(head).append(experiments).append(tail).append(paramsText).push_back('}');
    out.row = std::move(head);
    out.row.append(experimentsQuoted_).append(tail).append(Dump(Json(paramsText))).push_back('}');
    return out;
}

}  // namespace platform
