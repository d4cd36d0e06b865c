// Remote configuration on the web: the document is fetched with the browser's fetch
// (emscripten_fetch) from an https:// address, plain http:// to this machine only, or an address
// relative to the page (platform/HttpAddress.h), bounded by the settings' fetch time-out, and
// parsed as the HTTP service parses it. The answer reaches the caller inside a frame, as on the
// desktop; a fetch within the minimum interval of a successful one serves the values already
// fetched. No thread: the browser calls back on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"
#include "platform/RemoteValues.h"

namespace platform {

class BrowserRemoteConfig : public engine::IRemoteConfigService {
public:
    explicit BrowserRemoteConfig(std::string address, uint64_t fetchTimeoutMs = 5000);
    ~BrowserRemoteConfig() override;
    BrowserRemoteConfig(const BrowserRemoteConfig&) = delete;
    BrowserRemoteConfig& operator=(const BrowserRemoteConfig&) = delete;

    void FetchAsync(Done done) override;
    void ActivateAsync(Done done) override;
    engine::FetchStatus LastFetchStatus() const override { return status_; }
    bool FetchInFlight() const override { return transfer_ != nullptr; }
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

    struct Transfer;  // shared by the browser's callbacks and the delivering routine
    void FinishTransfer(Transfer& transfer);

private:
    std::string address_;
    engine::FetchStatus status_ = engine::FetchStatus::Pending;
    RemoteValues values_;
    std::shared_ptr<Transfer> transfer_;
    std::vector<Done> waiting_;
};

}  // namespace platform
