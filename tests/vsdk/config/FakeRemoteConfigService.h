// A remote-config service for tests: keys and texts set by the test, a chosen fetch status,
// and callbacks that run at once or wait for Complete().
#pragma once

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"

namespace test {

class FakeRemoteConfigService : public engine::IRemoteConfigService {
public:
    std::vector<std::pair<std::string, std::string>> values;
    engine::FetchStatus status = engine::FetchStatus::Success;
    bool holdFetch = false;  // keep the fetch callback until Complete()
    int fetches = 0;
    // The settings applied, and how many fetches had been made when each was applied.
    std::vector<std::pair<engine::RemoteConfigSettings, int>> applied;

    void SetSettingsAsync(const engine::RemoteConfigSettings& s, Done done) override {
        applied.emplace_back(s, fetches);
        IRemoteConfigService::SetSettingsAsync(s, std::move(done));
    }
    void FetchAsync(Done done) override {
        ++fetches;
        if (holdFetch)
            held_ = std::move(done);
        else
            done();
    }
    void Complete() {
        if (held_) std::exchange(held_, nullptr)();
    }
    engine::FetchStatus LastFetchStatus() const override { return status; }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (auto& [k, v] : values) keys.push_back(k);
        return keys;
    }
    bool GetString(const std::string& key, std::string& out) const override {
        const std::string* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }
    bool GetDouble(const std::string& key, double& out) const override { return Parse(key, out); }
    bool GetInt64(const std::string& key, int64_t& out) const override { return Parse(key, out); }

private:
    const std::string* Find(const std::string& key) const {
        for (auto& [k, v] : values)
            if (k == key) return &v;
        return nullptr;
    }
    template <class T>
    bool Parse(const std::string& key, T& out) const {
        const std::string* v = Find(key);
        if (!v) return false;
        const char* end = v->data() + v->size();
        auto [ptr, ec] = std::from_chars(v->data(), end, out);
        return ec == std::errc() && ptr == end;
    }
    Done held_;
};

}  // namespace test
