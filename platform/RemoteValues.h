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

// A service whose values are a RemoteValues: the reads, the activation and the last status are
// the same for the file, the HTTP and the browser services. The two that transfer also share the
// start of a fetch (one in flight, the minimum interval) and its end (every waiting caller
// answered).
class RemoteValuesService : public engine::IRemoteConfigService {
public:
    void ActivateAsync(Done done) override;
    engine::FetchStatus LastFetchStatus() const override { return status_; }
    std::vector<std::string> Keys() const override { return values_.Keys(); }
    bool GetString(const std::string& key, std::string& out) const override {
        return values_.GetString(key, out);
    }
    bool GetDouble(const std::string& key, double& out) const override {
        return values_.GetDouble(key, out);
    }
    bool GetInt64(const std::string& key, int64_t& out) const override {
        return values_.GetInt64(key, out);
    }

protected:
    // The start of a fetch: true when it was answered without a transfer (no usable address,
    // the kept document still fresh, no engine to deliver a later answer) or queued behind the
    // one in flight; false when a transfer must start, and `done` then waits for its end.
    bool AnsweredWithoutTransfer(Done& done, bool inFlight, bool fetchable);
    // The end of a transfer: keeps `document` (the status Success) or not (Failure), then
    // answers every waiting fetch.
    void FinishFetch(std::optional<std::vector<std::pair<std::string, std::string>>> document);

    engine::FetchStatus status_ = engine::FetchStatus::Pending;
    RemoteValues values_;

private:
    std::vector<Done> waiting_;
};
}  // namespace platform
