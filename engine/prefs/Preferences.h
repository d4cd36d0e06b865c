// The preference store: integer, float and string values by key, kept in memory and written to
// a backend in one transaction per frame. The engine owns one (Engine::Get().prefs(), or the
// PlayerPrefs facade); it starts on an in-memory backend until the app picks a real one:
//
//   prefs.UseBackend(std::make_unique<platform::SqlitePrefsBackend>(dataDir + "/prefs.db"));
//   prefs.SetInt("Level", 3);
//   ...                  // the engine's frame ends: EndFrame() commits "Level" in one batch
//   prefs.Save();        // or commit at once (quit, pause, loss of focus)
//
// Apps are ended by a kill, never by a quit, so every change is committed by the end of the
// frame it was made in; a frame that changes nothing writes nothing. A key holds one type;
// reading it as another type gives the default. Main thread.
#pragma once

#include <functional>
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

    // Writes every change since the last successful commit in one transaction. A failed write
    // is reported once; the backend is asked to replace the failing store with one holding
    // every value in memory, and when it cannot, the values stay in memory and are retried,
    // each retry writing every value.
    bool Save();
    // The engine's end of frame: Save when something changed. While writes fail, retries at
    // most every kRetryFrames frames (Save always tries).
    void EndFrame();
    bool HasUnsavedChanges() const { return clearPending_ || !dirty_.empty(); }
    // Batches written so far (frame commits and Saves that had something to write).
    long long commitCount() const { return commitCount_; }
    bool failing() const { return failing_; }

    // Sees each batch before it is written (done false) and after a successful write (done
    // true); the driver prints these so a test can tell what a kill may lose.
    using CommitObserver = std::function<void(const PrefBatch& batch, bool done)>;
    void SetCommitObserver(CommitObserver observer) { observer_ = std::move(observer); }

    static constexpr int kRetryFrames = 60;

    // Every value sorted by key, for debugging dumps.
    std::vector<PrefEntry> Entries() const;
    // One compact JSON object, key -> value, in key order. A float prints in the shortest form
    // that reads back as the same float; NaN and infinities print as null.
    std::string ToJson() const;
    // A float as ToJson writes it into JSON, for other dumps of stored values.
    static double JsonNumber(float f);

private:
    void Set(std::string_view key, PrefValue value);
    PrefBatch BuildBatch() const;
    PrefBatch BuildFullBatch() const;
    bool Commit();
    void ReportFailure(const PrefBatch& batch, const std::string& error);

    std::unique_ptr<PrefsBackend> backend_;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys changed since the last successful Save; a key absent from values_ was deleted.
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
    bool failing_ = false;
    int framesSinceRetry_ = 0;
    long long commitCount_ = 0;
    CommitObserver observer_;
};

}  // namespace engine
