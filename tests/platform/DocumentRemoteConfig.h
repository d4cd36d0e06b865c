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

struct DocumentRemoteConfig : platform::RemoteValuesService {
    // Parses and activates the document; false (logged) when it is not an object of key ->
    // value.
    bool Serve(const std::string& text) {
        if (!platform::FileRemoteConfig::ParseDocument(text, values_.fetched)) return false;
        values_.hasFetched = true;
        values_.Activate();
        status_ = engine::FetchStatus::Success;
        return true;
    }
};

struct DrivenRemoteConfig : game::RemoteConfig {
    void Use(engine::IRemoteConfigService* service) { FbRemoteConfigInstance = service; }
};

}  // namespace platformtest
