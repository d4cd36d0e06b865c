/*
 * Keeps the fetched document apart from the active one, so a fetch changes nothing that readers
 * see until Activate copies it over and rebuilds the key index. Reads look up the active text and
 * convert it on demand. A fetch begins in AnsweredWithoutTransfer, which answers at once or queues
 * the callback, and a transfer ends in FinishFetch, which answers the queue. After a false return
 * FinishFetch must follow, or the queued callers are never answered.
 */
#include "platform/RemoteValues.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/text/ParseNumber.h"

namespace platform {

std::vector<std::string> RemoteValues::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(active.size());
    for (const auto& [key, value] : active) keys.push_back(key);
    return keys;
}

void RemoteValues::Activate() {
    if (!hasFetched) return;
    active = fetched;
    index_.clear();
    index_.reserve(active.size());
    // emplace keeps the first position of a repeated key. Keys a, b, a give 2 index entries for 3
    // values, so Find scans instead and also returns the first a.
    for (size_t i = 0; i < active.size(); ++i) index_.emplace(active[i].first, i);
}

void RemoteValues::KeepFetched(std::vector<std::pair<std::string, std::string>> values) {
    fetched = std::move(values);
    hasFetched = true;
    lastKept_ = std::chrono::steady_clock::now();
}

bool RemoteValues::FetchedWithin(uint64_t intervalMs) const {
    // Nothing kept yet counts as stale, and an interval of 0 does too, since no elapsed time is
    // below 0.
    return lastKept_ &&
           std::chrono::steady_clock::now() - *lastKept_ < std::chrono::milliseconds(intervalMs);
}

const std::string* RemoteValues::Find(const std::string& key) const {
    if (index_.size() == active.size()) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &active[it->second].second;
    }
    for (const auto& [k, v] : active)  // set by hand (tests): no index
        if (k == key) return &v;
    return nullptr;
}

bool RemoteValues::GetString(const std::string& key, std::string& out) const {
    const std::string* v = Find(key);
    if (!v) return false;
    out = *v;
    return true;
}

bool RemoteValues::GetDouble(const std::string& key, double& out) const {
    const std::string* v = Find(key);
    return v && engine::ParseWholeNumber(*v, out);
}

bool RemoteValues::GetInt64(const std::string& key, int64_t& out) const {
    const std::string* v = Find(key);
    return v && engine::ParseWholeNumber(*v, out);
}

void RemoteValuesService::ActivateAsync(Done done) {
    values_.Activate();
    if (done) done();
}

bool RemoteValuesService::AnsweredWithoutTransfer(Done& done, bool inFlight, bool fetchable) {
    // Tested first so that a second caller cannot overwrite the Pending status of the running
    // transfer.
    if (inFlight) {  // answered with the one in flight
        waiting_.push_back(std::move(done));
        return true;
    }
    if (!fetchable) {
        status_ = engine::FetchStatus::Failure;
    } else if (values_.FetchedWithin(settings_.minimumFetchIntervalMs)) {
        status_ = engine::FetchStatus::Success;  // the values fetched last time serve
    } else if (!engine::Engine::HasInstance()) {
        engine::Log::Error("remote config: no engine to deliver a fetch to");
        status_ = engine::FetchStatus::Failure;
    } else {
        status_ = engine::FetchStatus::Pending;
        // done is moved away here, and the early return skips the immediate answer below.
        waiting_.push_back(std::move(done));
        return false;
    }
    if (done) done();
    return true;
}

void RemoteValuesService::FinishFetch(
    std::optional<std::vector<std::pair<std::string, std::string>>> document) {
    if (document) {
        values_.KeepFetched(std::move(*document));
        status_ = engine::FetchStatus::Success;
    } else {
        status_ = engine::FetchStatus::Failure;
    }
    // The status is already set and the queue already detached when the callbacks run, so one that
    // starts another fetch joins a new queue and does not disturb this loop.
    std::vector<Done> waiting = std::move(waiting_);
    waiting_.clear();
    for (Done& done : waiting)
        if (done) done();
}

}  // namespace platform
