// The remote-configuration service: its settings, fetch, activate, the last fetch status, the
// keys it knows and their values as text or numbers. Callbacks come on the main thread, at once
// or on a later frame. The default knows no keys and its fetches fail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FetchStatus { Success, Failure, Pending };

struct RemoteConfigSettings {
    uint64_t fetchTimeoutMs = 5000;
    // A fetch sooner than this after a successful one serves the values already fetched.
    uint64_t minimumFetchIntervalMs = 12ull * 60 * 60 * 1000;
};

class IRemoteConfigService {
public:
    using Done = std::function<void()>;

    virtual ~IRemoteConfigService() = default;

    virtual RemoteConfigSettings Settings() const { return settings_; }
    // The new settings hold from the next fetch on.
    virtual void SetSettingsAsync(const RemoteConfigSettings& settings, Done done) {
        settings_ = settings;
        if (done) done();
    }
    virtual void FetchAsync(Done done) {
        if (done) done();
    }
    virtual void ActivateAsync(Done done) {
        if (done) done();
    }
    virtual FetchStatus LastFetchStatus() const { return FetchStatus::Failure; }
    // A fetch has started and not yet answered (the status is Pending before the first one too).
    virtual bool FetchInFlight() const { return false; }
    // Every key, in the service's order.
    virtual std::vector<std::string> Keys() const { return {}; }
    // False when the key is unknown or its value cannot be read as the type asked for
    // ("2.5" is a double but not an int64); `out` is then left alone.
    virtual bool GetString(const std::string& /*key*/, std::string& /*out*/) const { return false; }
    virtual bool GetDouble(const std::string& /*key*/, double& /*out*/) const { return false; }
    virtual bool GetInt64(const std::string& /*key*/, int64_t& /*out*/) const { return false; }

protected:
    RemoteConfigSettings settings_;
};

}  // namespace engine
