// A backend that keeps the stored values in memory only: the default store, and the one tests
// use. Its contents last as long as the backend object.
#pragma once

#include <map>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class MemoryPrefsBackend : public PrefsBackend {
public:
    MemoryPrefsBackend() = default;
    explicit MemoryPrefsBackend(std::vector<PrefEntry> initial);

    std::vector<PrefEntry> Load() override;
    bool Write(const PrefBatch& batch, std::string& error) override;

    const std::map<std::string, PrefValue, std::less<>>& stored() const { return stored_; }

private:
    std::map<std::string, PrefValue, std::less<>> stored_;
};

}  // namespace engine
