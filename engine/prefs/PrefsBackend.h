// Where the preference store keeps its values between runs. Preferences holds every value in
// memory; a backend only loads them all once and later writes batches of changes, each batch
// all or nothing. Preferences writes one batch at the end of every frame that changed something
// and at every Save, so Write is called often and should cost little for a few keys.
// Desktop uses platform/SqlitePrefsBackend, the browser platform/web/StoragePrefsBackend, tests
// MemoryPrefsBackend.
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

    // Called once after a Write failed: keep the failing store aside, untouched, and start a
    // fresh one holding exactly `all` (every value the game has in memory). The backend reports
    // what it did. Returns false when the failure is not the store's (a busy or full disk) or
    // no fresh store can be made; the values then stay in memory and later writes retry.
    virtual bool Replace(const std::vector<PrefEntry>& /*all*/, std::string& error) {
        error = "this store cannot be replaced";
        return false;
    }
};

}  // namespace engine
