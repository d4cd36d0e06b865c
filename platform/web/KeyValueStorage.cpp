/*
 * Implements the in-memory store's lookup and its size-limited write.
 */
#include "platform/web/KeyValueStorage.h"

namespace platform {

std::optional<std::string> MemoryStorage::Get(const std::string& key) const {
    auto it = items_.find(key);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStorage::Set(const std::string& key, const std::string& value, std::string& error) {
    // The old value of `key` is not counted, since it is replaced: at capacity 10, "a" holding 4
    // characters may grow to 9.
    size_t used = 0;
    for (const auto& [k, v] : items_)
        if (k != key) used += k.size() + v.size();
    if (used + key.size() + value.size() > capacity_) {
        error = "the storage is full";
        return false;
    }
    items_[key] = value;
    return true;
}

}  // namespace platform
