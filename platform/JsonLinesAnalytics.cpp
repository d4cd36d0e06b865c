// Appends analytics events to a JSON-lines file.
#include "platform/JsonLinesAnalytics.h"

#include <filesystem>

#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "platform/EventFile.h"
#include "platform/upload/EventPipeline.h"

namespace platform {

// An empty dataDir is accepted: path() is then the bare name events.jsonl, relative to the working
// directory, and Append has no folder to create.
JsonLinesAnalytics::JsonLinesAnalytics(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string JsonLinesAnalytics::path() const {
    return (std::filesystem::path(dataDir_) / "events.jsonl").string();
}

std::string JsonLinesAnalytics::Line(const std::string& name,
                                     const engine::AnalyticsParams& params) {
    engine::json::Json event = engine::json::Json::object();
    event["sdk"] = "product";
    event["name"] = name;
    event["params"] = ParamsJson(params);
    return engine::DumpJson(event);
}

void JsonLinesAnalytics::LogEvent(const std::string& name, const engine::AnalyticsParams& params) {
    // Built on both branches: even when the pipeline's own record goes to the file, this plain
    // form is what recent_ keeps.
    std::string line = Line(name, params);
    // The file keeps the event with its envelope; the dump shows it as before.
    if (EventPipeline* pipeline = EventPipeline::Current())
        Append(pipeline->Record("product", name, ParamsJson(params)));
    else
        Append(line);
    KeepRecent(recent_, std::move(line));
}

void JsonLinesAnalytics::Append(const std::string& line) {
    std::error_code ec;
    // The error code is left unread because a folder that could not be created shows up just below
    // as a failed append.
    if (!dataDir_.empty()) std::filesystem::create_directories(dataDir_, ec);
    if (!AppendEventLine(path(), line) && !reportedWriteError_) {
        // Nothing resets this flag, so later failures of the same object stay silent.
        reportedWriteError_ = true;  // once: the events still reach the dump
        engine::Log::Error("analytics: cannot append to the events file in the data folder");
    }
}

std::vector<std::string> JsonLinesAnalytics::TakeRecent() {
    std::vector<std::string> taken;
    // The swap leaves recent_ empty, so a second call with no event in between returns an empty
    // list.
    taken.swap(recent_);
    return taken;
}

}  // namespace platform
