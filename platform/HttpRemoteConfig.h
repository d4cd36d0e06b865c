// Remote configuration fetched from an https:// address (TLS verified) or plain http:// to this
// machine (platform/HttpAddress.h), or read from a file when the address has no scheme. The
// document is a JSON object of key -> value, or an object whose "entries" member is that map;
// values are served as text, as double or as 64-bit integer ("2.5" does not read as an integer).
// The transfer runs on a worker thread, bounded by the settings' fetch time-out; its result reaches
// the caller on the main thread on a later frame. With no address every fetch fails at once, so the
// cached values stay in force.
#pragma once

#include "platform/RemoteValues.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"

namespace platform {

class HttpRemoteConfig : public engine::IRemoteConfigService {
public:
    explicit HttpRemoteConfig(std::string address, uint64_t fetchTimeoutMs = 5000);
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    void FetchAsync(Done done) override;
    void ActivateAsync(Done done) override;
    engine::FetchStatus LastFetchStatus() const override { return status_; }
    bool FetchInFlight() const override { return transfer_ != nullptr; }
    std::vector<std::string> Keys() const override;
    bool GetString(const std::string& key, std::string& out) const override;
    bool GetDouble(const std::string& key, double& out) const override;
    bool GetInt64(const std::string& key, int64_t& out) const override;

    struct Transfer;  // shared by the worker and the main thread
    // Main thread: takes a finished transfer's document and answers the waiting fetches.
    void FinishTransfer(Transfer& transfer);

private:
    void StopWorker();

    std::string address_;
    engine::FetchStatus status_ = engine::FetchStatus::Pending;
    RemoteValues values_;
    std::shared_ptr<Transfer> transfer_;  // the one in flight, if any
    std::vector<Done> waiting_;
    std::thread worker_;
};

}  // namespace platform
