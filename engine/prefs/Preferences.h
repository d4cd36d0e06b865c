// The preference store: integer, float and string values by key, kept in memory and written to
// a backend in one transaction at Save(). The engine owns one (Engine::Get().prefs(), or the
// PlayerPrefs facade); it starts on an in-memory backend until the app picks a real one:
//
//   prefs.UseBackend(std::make_unique<SqlitePrefsBackend>(dataDir + "/prefs.db"));
//   prefs.SetInt("Level", 3);
//   prefs.Save();   // durable from here on, even if the process is killed
//
// A key holds one type; reading it as another type gives the default. Nothing reaches the
// backend without Save(), so the game saves at every progress event and at quit. Main thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class Preferences {
public:
    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Replaces the values in memory by the backend's; changes not saved to the previous backend
    // are dropped with it.
    void UseBackend(std::unique_ptr<PrefsBackend> backend);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful Save in one transaction. On failure the
    // error is logged, the values stay in memory and the next Save tries them again.
    bool Save();
    bool HasUnsavedChanges() const { return clearPending_ || !dirty_.empty(); }

    // Every value sorted by key, for debugging dumps.
    std::vector<PrefEntry> Entries() const;
    // One compact JSON object, key -> value, in key order. A float prints in the shortest form
    // that reads back as the same float; NaN and infinities print as null.
    std::string ToJson() const;

private:
    void Set(std::string_view key, PrefValue value);

    std::unique_ptr<PrefsBackend> backend_;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys changed since the last successful Save; a key absent from values_ was deleted.
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
};

}  // namespace engine
