// The preference store's cache and its batched Save.
#include "engine/prefs/Preferences.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefsBackend.h"

namespace engine {

Preferences::Preferences() : backend_(std::make_unique<MemoryPrefsBackend>()) {}

Preferences::~Preferences() = default;

void Preferences::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    assert(backend &&
           "Preferences::UseBackend needs a backend; pass a MemoryPrefsBackend for none");
    backend_ = std::move(backend);
    values_.clear();
    dirty_.clear();
    clearPending_ = false;
    for (PrefEntry& e : backend_->Load()) values_[std::move(e.key)] = std::move(e.value);
}

template <class T>
static const T* Find(const std::map<std::string, PrefValue, std::less<>>& values,
                     std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const int32_t* v = Find<int32_t>(values_, key);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(values_, key);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(values_, key);
    return v ? *v : std::string(defaultValue);
}

void Preferences::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, int32_t{value});
}
void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void Preferences::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearPending_ = true;
}

PrefBatch Preferences::BuildBatch() const {
    // Built from the current values, so a key set twice is written once and a failed batch is
    // rebuilt, complete, at the next try.
    PrefBatch batch;
    batch.clearAll = clearPending_;
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            if (!clearPending_) batch.deletes.push_back(key);
        } else {
            batch.sets.push_back({key, it->second});
        }
    }
    return batch;
}

PrefBatch Preferences::BuildFullBatch() const {
    PrefBatch batch = BuildBatch();
    batch.sets = Entries();
    return batch;
}

bool Preferences::Save() {
    if (!HasUnsavedChanges()) return true;
    return Commit();
}

void Preferences::EndFrame() {
    if (!HasUnsavedChanges()) return;
    if (failing_ && ++framesSinceRetry_ < kRetryFrames) return;
    Commit();
}

bool Preferences::Commit() {
    framesSinceRetry_ = 0;
    // A retry after a failure writes every value, not only the changes: the store behind the
    // backend may have been reopened or started afresh meanwhile, and must not come back with
    // only the keys changed since.
    PrefBatch batch = failing_ ? BuildFullBatch() : BuildBatch();
    if (observer_) observer_(batch, false);
    std::string error;
    bool written = backend_->Write(batch, error);
    if (!written && !failing_) {
        // Reported once per run of failures: the backend keeps the failing store aside and
        // starts a fresh one with everything in memory, or says why it cannot.
        std::string replaceError;
        written = backend_->Replace(Entries(), replaceError);
        if (!written) ReportFailure(batch, error + "; " + replaceError);
    }
    if (!written) {
        failing_ = true;
        return false;
    }
    if (failing_) Log::Info("Preferences: saving works again; every kept change is written");
    failing_ = false;
    dirty_.clear();
    clearPending_ = false;
    ++commitCount_;
    if (observer_) observer_(batch, true);
    return true;
}

void Preferences::ReportFailure(const PrefBatch& batch, const std::string& error) {
    Log::Error("Preferences: saving " + std::to_string(batch.sets.size() + batch.deletes.size()) +
               " changes failed (" + error +
               "); every value is kept in memory and saving is retried");
}

std::vector<PrefEntry> Preferences::Entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

// The json library keeps numbers as double and would print 0.1f as 0.10000000149011612; the
// double nearest to the float's shortest decimal text prints as that text instead.
double Preferences::JsonNumber(float f) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, f);
    double d = 0;
    std::from_chars(text, result.ptr, d);  // not strtod: that one follows the C locale
    return d;
}

std::string Preferences::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values_) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            out[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            if (std::isfinite(*f)) {
                out[key] = JsonNumber(*f);
            } else {
                out[key] = nullptr;
            }
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    // Stored text may not be valid UTF-8; replace bad bytes rather than throw.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
