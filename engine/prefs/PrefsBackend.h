// Where the preference store keeps its values between runs. Preferences holds every value in
// memory; a backend only loads them all once and later writes batches of changes, each batch
// all or nothing. Desktop uses SqlitePrefsBackend, tests MemoryPrefsBackend.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

// The alternatives are in PrefType order.
using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;

    PrefType type() const { return static_cast<PrefType>(value.index()); }
};

const char* PrefTypeName(PrefType type);

// One Save's worth of changes, applied in this order: clear everything (after DeleteAll), then
// delete `deletes`, then write `sets`.
struct PrefBatch {
    bool clearAll = false;
    std::vector<std::string> deletes;
    std::vector<PrefEntry> sets;

    bool empty() const { return !clearAll && deletes.empty() && sets.empty(); }
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // Every stored entry. A store that cannot be read is the backend's to report and replace;
    // it then returns what it could keep (possibly nothing).
    virtual std::vector<PrefEntry> Load() = 0;

    // Applies the whole batch or none of it. On failure returns false and says why in `error`.
    virtual bool Write(const PrefBatch& batch, std::string& error) = 0;
};

}  // namespace engine
