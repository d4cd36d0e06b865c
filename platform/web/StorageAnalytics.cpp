/*
 * Keeps event lines in one stored JSON array, which is read, extended, trimmed and written back
 * whole for each appended line.
 */
#include "platform/web/StorageAnalytics.h"

#include "engine/json/Record.h"
#include "engine/log/Log.h"

namespace platform {

StorageAnalytics::StorageAnalytics(KeyValueStorage& storage, std::string key, size_t capacity)
    : JsonLinesAnalytics(""), storage_(storage), key_(std::move(key)), capacity_(capacity) {}

void StorageAnalytics::Append(const std::string& line) {
    engine::json::Json lines = engine::json::Json::array();
    if (std::optional<std::string> text = storage_.Get(key_)) {
        // Anything but an array of lines is not ours to keep: start again.
        if (!engine::ParseJson(*text, lines) || !lines.is_array()) {
            engine::Log::Error("analytics: the stored '" + key_ +
                               "' is not a list of events; it is replaced");
            lines = engine::json::Json::array();
        }
    }
    // The line goes in as a JSON string, not as a parsed object.
    lines.push_back(line);
    // With a capacity of 500, a 501st line drops the first; a longer stored list is cut down in
    // one go.
    if (lines.size() > capacity_)
        lines.erase(lines.begin(), lines.begin() + (lines.size() - capacity_));
    std::string error;
    if (!storage_.Set(key_, engine::DumpJson(lines), error) && !reportedWriteError_) {
        // Never reset, so later failures stay silent; a failed write leaves the stored list
        // without this line.
        reportedWriteError_ = true;  // once: the events still reach the dump
        engine::Log::Error("analytics: cannot keep events in '" + key_ + "': " + error);
    }
}

}  // namespace platform
