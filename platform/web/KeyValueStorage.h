// Text values by text key that outlive the page: the browser's local storage on the web
// (BrowserStorage), a map in tests. A write is whole or not at all; it fails when the storage is
// full or refused (a private window, a quota).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    // False with `error` set when the value was not stored; the old value then stays.
    virtual bool Set(const std::string& key, const std::string& value, std::string& error) = 0;
    virtual void Remove(const std::string& key) = 0;
};

// In memory; `capacity` bounds the total size of keys and values, as a browser's quota does.
class MemoryStorage : public KeyValueStorage {
public:
    explicit MemoryStorage(size_t capacity = SIZE_MAX) : capacity_(capacity) {}

    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value, std::string& error) override;
    void Remove(const std::string& key) override { items_.erase(key); }

    const std::map<std::string, std::string>& items() const { return items_; }

private:
    size_t capacity_;
    std::map<std::string, std::string> items_;
};

}  // namespace platform
