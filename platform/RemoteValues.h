// The values a local remote-config service holds: the last fetched document and the active one,
// each key -> text in document order, read as text, double or 64-bit integer ("2.5" is not an
// integer). Shared by the file, the HTTP and the browser services; the last two also keep when
// their last fetch succeeded, for the minimum fetch interval.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"

namespace platform {

struct RemoteValues {
    std::vector<std::pair<std::string, std::string>> fetched;
    std::vector<std::pair<std::string, std::string>> active;
    bool hasFetched = false;

    void Activate();
    // Keeps a fetched document for the next Activate and notes when it arrived.
    void KeepFetched(std::vector<std::pair<std::string, std::string>> values);
    // True while the last kept document is younger than `intervalMs`: a fetch then serves it
    // instead of transferring again.
    bool FetchedWithin(uint64_t intervalMs) const;
    std::vector<std::string> Keys() const;
    bool GetString(const std::string& key, std::string& out) const;
    bool GetDouble(const std::string& key, double& out) const;
    bool GetInt64(const std::string& key, int64_t& out) const;

private:
    const std::string* Find(const std::string& key) const;
    // Key -> position in `active`, so a document of many keys merges in linear time.
    std::unordered_map<std::string, size_t> index_;
    std::optional<std::chrono::steady_clock::time_point> lastKept_;
};

// What a fetch of the HTTP or browser service answers before any transfer: the kept document
// while it is fresh, or a failure with no engine to deliver a later answer; nothing when a
// transfer must start.
std::optional<engine::FetchStatus> AnswerWithoutTransfer(const RemoteValues& values,
                                                         uint64_t minimumFetchIntervalMs);

}  // namespace platform
