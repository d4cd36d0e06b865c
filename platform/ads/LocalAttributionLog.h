// A local stand-in for the attribution-analytics service: each event becomes one JSON line
// {"sdk":"attribution","name":...,"params":{...}} (values in the order sent) appended to
// <dataDir>/events.jsonl (rotated, see EventFile.h), and the latest are kept in memory until
// the next TakeRecent().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/IAttributionAnalytics.h"

namespace platform {

struct AttributionEvent {
    std::string name;
    std::optional<engine::AttributionValues> values;
};

class LocalAttributionLog : public engine::IAttributionAnalytics {
public:
    // An empty dataDir keeps the events in memory only.
    explicit LocalAttributionLog(std::string dataDir);

    void SendEvent(const std::string& name,
                   const std::optional<engine::AttributionValues>& values) override;

    // Where the lines go instead of the file: the app hands them to the product sink, so both
    // kinds of event share one events file (or, on the web, one storage key).
    void SetLineSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    // The events since the last call, oldest first.
    std::vector<AttributionEvent> TakeRecent();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<AttributionEvent> recent_;
    bool reportedWriteError_ = false;
    std::function<void(const std::string&)> sink_;
};

}  // namespace platform
