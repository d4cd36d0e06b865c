// One remote document served as the local services serve it, and the remote configuration
// merging from a service of the caller's choosing: for the programs that drive the merge step
// by step (the JSON benchmark, the remote-config fuzz target).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"
#include "game/data/RemoteConfig.h"
#include "platform/FileRemoteConfig.h"
#include "platform/RemoteValues.h"

namespace platformtest {

struct DocumentRemoteConfig : engine::IRemoteConfigService {
    platform::RemoteValues values;

    // Parses and activates the document; false (logged) when it is not an object of key ->
    // value.
    bool Serve(const std::string& text) {
        if (!platform::FileRemoteConfig::ParseDocument(text, values.fetched)) return false;
        values.hasFetched = true;
        values.Activate();
        return true;
    }
    engine::FetchStatus LastFetchStatus() const override { return engine::FetchStatus::Success; }
    std::vector<std::string> Keys() const override { return values.Keys(); }
    bool GetString(const std::string& k, std::string& out) const override {
        return values.GetString(k, out);
    }
    bool GetDouble(const std::string& k, double& out) const override {
        return values.GetDouble(k, out);
    }
    bool GetInt64(const std::string& k, int64_t& out) const override {
        return values.GetInt64(k, out);
    }
};

struct DrivenRemoteConfig : game::RemoteConfig {
    void Use(engine::IRemoteConfigService* service) { FbRemoteConfigInstance = service; }
};

}  // namespace platformtest
