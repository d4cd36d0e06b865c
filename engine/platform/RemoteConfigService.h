// The remote-configuration service: fetch, activate, the last fetch status, the keys it knows
// and their values as text or numbers. Callbacks may come at once or later; callers continue
// on the main thread themselves. The default knows no keys and its fetches fail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FetchStatus { Success, Failure, Pending };

class IRemoteConfigService {
public:
    using Done = std::function<void()>;

    virtual ~IRemoteConfigService() = default;

    virtual void SetMinimumFetchIntervalMs(uint64_t /*ms*/) {}
    virtual void FetchAsync(Done done) {
        if (done) done();
    }
    virtual void ActivateAsync(Done done) {
        if (done) done();
    }
    virtual FetchStatus LastFetchStatus() const { return FetchStatus::Failure; }
    // Every key, in the service's order.
    virtual std::vector<std::string> Keys() const { return {}; }
    // False when the key is unknown or its value cannot be read as the type asked for
    // ("2.5" is a double but not an int64); `out` is then left alone.
    virtual bool GetString(const std::string& /*key*/, std::string& /*out*/) const { return false; }
    virtual bool GetDouble(const std::string& /*key*/, double& /*out*/) const { return false; }
    virtual bool GetInt64(const std::string& /*key*/, int64_t& /*out*/) const { return false; }
};

}  // namespace engine
