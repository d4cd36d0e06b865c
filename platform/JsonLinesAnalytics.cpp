// Appends analytics events to a JSON-lines file.
#include "platform/JsonLinesAnalytics.h"

#include <filesystem>

#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "platform/EventFile.h"

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string JsonLinesAnalytics::path() const {
    return (std::filesystem::path(dataDir_) / "events.jsonl").string();
}

std::string JsonLinesAnalytics::Line(const std::string& name,
                                     const engine::AnalyticsParams& params) {
    engine::json::Json event = engine::json::Json::object();
    event["sdk"] = "product";
    event["name"] = name;
    // Taken only after the other keys are set, so nothing is inserted into event while p still
    // refers to a member of it.
    engine::json::Json& p = event["params"] = engine::json::Json::object();
    // The generic lambda receives whichever alternative the variant holds, so the JSON value takes
    // its type from the parameter instead of being turned into text first. A repeated name would
    // keep its last value.
    for (const auto& param : params)  // not a structured binding: clang cannot capture one
        std::visit([&p, &param](const auto& v) { p[param.first] = v; }, param.second);
    return engine::DumpJson(event);
}

void JsonLinesAnalytics::LogEvent(const std::string& name, const engine::AnalyticsParams& params) {
    std::string line = Line(name, params);
    // Must run before the move below, which gives the text away. Append is virtual, so a subclass
    // can redirect the line while the in-memory copy is still kept here.
    Append(line);
    KeepRecent(recent_, std::move(line));
}

void JsonLinesAnalytics::Append(const std::string& line) {
    std::error_code ec;
    // An empty folder means the working directory, where there is nothing to create. The error
    // code is ignored because an unusable folder shows up as a failed append.
    if (!dataDir_.empty()) std::filesystem::create_directories(dataDir_, ec);
    if (!AppendEventLine(path(), line) && !reportedWriteError_) {
        reportedWriteError_ = true;  // once: the events still reach the dump
        engine::Log::Error("analytics: cannot append to the events file in the data folder");
    }
}

std::vector<std::string> JsonLinesAnalytics::TakeRecent() {
    std::vector<std::string> taken;
    // Swapping with an empty vector hands over the lines and resets recent_ in one step, so no
    // line is returned twice.
    taken.swap(recent_);
    return taken;
}

}  // namespace platform
