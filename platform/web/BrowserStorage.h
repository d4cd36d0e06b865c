// The page's local storage (window.localStorage) as a KeyValueStorage. Where the page has none
// (storage disabled, or no window at all) every Get finds nothing and every Set fails.
#pragma once

#include "platform/web/KeyValueStorage.h"

namespace platform {

class BrowserStorage : public KeyValueStorage {
public:
    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value, std::string& error) override;
    void Remove(const std::string& key) override;
};

}  // namespace platform
