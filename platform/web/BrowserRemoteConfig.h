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

class BrowserRemoteConfig : public RemoteValuesService {
public:
    explicit BrowserRemoteConfig(std::string address, uint64_t fetchTimeoutMs = 5000);
    ~BrowserRemoteConfig() override;
    BrowserRemoteConfig(const BrowserRemoteConfig&) = delete;
    BrowserRemoteConfig& operator=(const BrowserRemoteConfig&) = delete;

    void FetchAsync(Done done) override;
    bool FetchInFlight() const override { return transfer_ != nullptr; }

    struct Transfer;  // shared by the browser's callbacks and the delivering routine
    void FinishTransfer(Transfer& transfer);

private:
    std::string address_;
    std::shared_ptr<Transfer> transfer_;
};

}  // namespace platform
