// Appending attribution events to the JSON-lines log.
#include "platform/ads/LocalAttributionLog.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "platform/EventFile.h"
#include "platform/upload/EventPipeline.h"

namespace platform {

LocalAttributionLog::LocalAttributionLog(std::string dataDir)
    : path_(dataDir.empty() ? std::string() : dataDir + "/events.jsonl") {}

void LocalAttributionLog::SendEvent(const std::string& name,
                                    const std::optional<engine::AttributionValues>& values) {
    KeepRecent(recent_, AttributionEvent{name, values});
    EventPipeline* pipeline = EventPipeline::Current();
    if (path_.empty() && !pipeline && !sink_) return;

    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    if (values)
        for (const auto& [key, value] : *values) params[key] = value;
    std::string text;
    if (pipeline) {
        text = pipeline->Record("attribution", name, params);  // stamped and queued
    } else {
        nlohmann::ordered_json line = {{"sdk", "attribution"}, {"name", name}, {"params", params}};
        // Invalid UTF-8 in a value is replaced rather than refused: the event must still be
        // written.
        text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (sink_) {
        sink_(text);
        return;
    }
    if (path_.empty()) return;

    if (!AppendEventLine(path_, text) && !reportedWriteError_) {
        reportedWriteError_ = true;  // once: a full disk must not flood the log
        engine::Log::Error("cannot append analytics events to the events file in the data folder");
    }
}

std::vector<AttributionEvent> LocalAttributionLog::TakeRecent() {
    std::vector<AttributionEvent> out = std::move(recent_);
    recent_.clear();
    return out;
}

}  // namespace platform
