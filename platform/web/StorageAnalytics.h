// Product analytics on the web: the event lines of JsonLinesAnalytics kept as a JSON array under
// one storage key, the newest `capacity` of them (older ones are dropped first), so a page that
// plays for months never fills its storage.
#pragma once

#include <string>

#include "platform/JsonLinesAnalytics.h"
#include "platform/web/KeyValueStorage.h"

namespace platform {

class StorageAnalytics : public JsonLinesAnalytics {
public:
    StorageAnalytics(KeyValueStorage& storage, std::string key, size_t capacity = 500);

protected:
    void Append(const std::string& line) override;

private:
    KeyValueStorage& storage_;
    std::string key_;
    size_t capacity_;
    bool reportedWriteError_ = false;
};

}  // namespace platform
