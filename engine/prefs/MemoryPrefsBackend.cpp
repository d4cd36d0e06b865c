// The in-memory backend, and the small helpers every backend shares.
#include "engine/prefs/MemoryPrefsBackend.h"

namespace engine {

// Keeps preferences in a sorted map that each batch changes in place, and names the value types.
// The SQLite backend stores these names and compares them on reading, so changing one makes its
// existing rows be skipped.
const char* PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

// If a key occurs twice, the later entry wins.
MemoryPrefsBackend::MemoryPrefsBackend(std::vector<PrefEntry> initial) {
    for (PrefEntry& e : initial) stored_[std::move(e.key)] = std::move(e.value);
}

std::vector<PrefEntry> MemoryPrefsBackend::Load() {
    std::vector<PrefEntry> out;
    out.reserve(stored_.size());
    for (const auto& [key, value] : stored_) out.push_back({key, value});
    return out;
}

// Sets come last, so a key both deleted and set ends up stored.
bool MemoryPrefsBackend::Write(const PrefBatch& batch, std::string&) {
    if (batch.clearAll) stored_.clear();
    for (const std::string& key : batch.deletes) stored_.erase(key);
    for (const PrefEntry& e : batch.sets) stored_[e.key] = e.value;
    return true;
}

}  // namespace engine
