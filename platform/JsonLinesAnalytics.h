// Product analytics for desktop and headless runs: each event is appended as one JSON line
// {"sdk":"product","name":...,"params":{...}} to <dataDir>/events.jsonl (rotated, see
// EventFile.h), and the latest are kept in memory until TakeRecent() hands them to the
// driver's dump. A subclass may keep the lines elsewhere.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/IProductAnalytics.h"

namespace platform {

class JsonLinesAnalytics : public engine::IProductAnalytics {
public:
    explicit JsonLinesAnalytics(std::string dataDir);

    void LogEvent(const std::string& name, const engine::AnalyticsParams& params) override;

    // The lines logged since the last call, oldest first.
    std::vector<std::string> TakeRecent();
    std::string path() const;

    // Keeps a line of another sink's (the attribution log's) where this sink keeps its own.
    void AppendLine(const std::string& line) { Append(line); }

    // The line for one event (no line break).
    static std::string Line(const std::string& name, const engine::AnalyticsParams& params);

protected:
    // Keeps one line for good (the file here).
    virtual void Append(const std::string& line);

private:
    std::string dataDir_;
    std::vector<std::string> recent_;
    bool reportedWriteError_ = false;
};

}  // namespace platform
