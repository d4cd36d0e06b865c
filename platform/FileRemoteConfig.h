// Remote configuration served from a local JSON file: an object of key -> value (or an object
// whose "entries" member is that map). Every value is served as text, as the remote service
// does: strings as they are, numbers with the digits written in the file, nested values as
// compact JSON. A missing or bad file makes the fetch fail (logged); the active values stay.
#pragma once

#include "platform/RemoteValues.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"

namespace platform {

class FileRemoteConfig : public RemoteValuesService {
public:
    explicit FileRemoteConfig(std::string path);

    void FetchAsync(Done done) override;

    // Key -> text from a document; false (logged) when it is not such an object.
    static bool ParseDocument(const std::string& text,
                              std::vector<std::pair<std::string, std::string>>& out);

private:
    std::string path_;
};

}  // namespace platform
