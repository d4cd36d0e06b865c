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

class HttpRemoteConfig : public RemoteValuesService {
public:
    explicit HttpRemoteConfig(std::string address, uint64_t fetchTimeoutMs = 5000);
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    void FetchAsync(Done done) override;
    bool FetchInFlight() const override { return transfer_ != nullptr; }

    struct Transfer;  // shared by the worker and the main thread
    // Main thread: takes a finished transfer's document and answers the waiting fetches.
    void FinishTransfer(Transfer& transfer);

private:
    void StopWorker();

    std::string address_;
    std::shared_ptr<Transfer> transfer_;  // the one in flight, if any
    std::thread worker_;
};

}  // namespace platform
