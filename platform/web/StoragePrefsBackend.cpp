/*
 * Turns the preference entries into one JSON document and back, and refuses to write over text it
 * does not know. Load fills stored_ with the parsed entries and seen_ with the raw text; Write
 * compares the key's present text with seen_, applies the batch to a copy of stored_, and adopts
 * copy and text once the storage has taken them. Load has to come before the first Write when the
 * key already holds text: seen_ starts empty, and that text would count as a change made
 * elsewhere.
 */
#include "platform/web/StoragePrefsBackend.h"

#include <charconv>
#include <cstdint>

#include "engine/json/Record.h"
#include "engine/log/Log.h"

namespace platform {

namespace {

using Json = engine::json::Json;

std::string FloatText(float f) {
    // The shortest form of a float needs about 15 characters at most, as in -1.17549435e-38, so 32
    // suffice and the error code is not checked.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    return std::string(text, end);
}

bool ParseFloatText(const std::string& text, float& out) {
    float f = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
    // The number must use up the text: "0.8x" stops at the x and is refused. out is set only on
    // success.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = f;
    return true;
}

// The single member's name gives the type, and its value must match: {"i":3} is read, {"i":"3"} is
// refused.
bool ReadEntry(const Json& j, engine::PrefValue& out) {
    if (!j.is_object() || j.size() != 1) return false;
    auto it = j.begin();  // not items(): its proxy would be gone by the next line
    const std::string& tag = it.key();
    const Json& value = it.value();
    if (tag == "i" && value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        // 2147483648, one above INT32_MAX, is refused here instead of wrapping in the cast below.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (tag == "f" && value.is_string()) {
        float f = 0;
        if (!ParseFloatText(value.get<std::string>(), f)) return false;
        out = f;
        return true;
    }
    if (tag == "s" && value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    return false;
}

}  // namespace

StoragePrefsBackend::StoragePrefsBackend(KeyValueStorage& storage, std::string key)
    : storage_(storage), key_(std::move(key)) {}

std::string StoragePrefsBackend::Document(
    const std::map<std::string, engine::PrefValue, std::less<>>& entries) {
    Json doc = Json::object();
    for (const auto& [key, value] : entries) {
        Json& e = doc[key] = Json::object();
        if (const int32_t* i = std::get_if<int32_t>(&value))
            e["i"] = *i;
        else if (const float* f = std::get_if<float>(&value))
            e["f"] = FloatText(*f);
        else
            e["s"] = std::get<std::string>(value);
    }
    return engine::DumpJson(doc);
}

// Keeps the stored text under "<key>.corrupt", for someone to look at; says whether it could.
std::string StoragePrefsBackend::KeepAside(const std::string& text) {
    std::string aside = key_ + ".corrupt";
    std::string error;
    if (storage_.Set(aside, text, error)) return "kept aside as '" + aside + "'";
    return "it could not be kept aside (" + error + ")";
}

std::vector<engine::PrefEntry> StoragePrefsBackend::Load() {
    stored_.clear();
    std::optional<std::string> text = storage_.Get(key_);
    // Recorded before parsing, so that text which turns out unreadable still counts as known and
    // the next Write may replace it.
    seen_ = text;
    if (!text) return {};
    Json doc;
    if (!engine::ParseJson(*text, doc) || !doc.is_object()) {
        engine::Log::Error("preferences: the stored '" + key_ + "' is not a preference document; " +
                           KeepAside(*text) + "; starting a fresh store");
        return {};
    }
    std::vector<std::string> skipped;
    for (const auto& [key, entry] : doc.items()) {
        engine::PrefValue value;
        if (ReadEntry(entry, value))
            stored_[key] = std::move(value);
        else
            skipped.push_back(key);
    }
    // The full text is kept aside because the next Write builds the document from stored_ alone,
    // which drops the skipped entries from the key.
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& k : skipped) names += (names.empty() ? "'" : ", '") + k + "'";
        engine::Log::Error("preferences: the stored entries " + names +
                           " are not {\"i\"|\"f\"|\"s\": value} and are skipped; the document is " +
                           KeepAside(*text));
    }
    std::vector<engine::PrefEntry> out;
    for (const auto& [key, value] : stored_) out.push_back({key, value});
    return out;
}

bool StoragePrefsBackend::Write(const engine::PrefBatch& batch, std::string& error) {
    // A key removed meanwhile counts as changed too, while a key missing both then and now
    // compares equal. The flag is never reset, so the log line and the handler come once.
    if (!changedElsewhere_ && storage_.Get(key_) != seen_) {
        changedElsewhere_ = true;
        engine::Log::Error("preferences: the stored '" + key_ +
                           "' was changed by another tab of the game; this one saves nothing "
                           "more, so that change is kept");
        if (onChangedElsewhere_) onChangedElsewhere_("the save was changed by another tab");
    }
    if (changedElsewhere_) {
        error = "the save was changed by another tab; this one saves nothing more";
        return false;
    }
    auto next = stored_;
    if (batch.clearAll) next.clear();
    // Sets come last, so a key that is in both deletes and sets ends up with its new value.
    for (const std::string& key : batch.deletes) next.erase(key);
    for (const engine::PrefEntry& e : batch.sets) next[e.key] = e.value;
    std::string document = Document(next);
    // On failure stored_ and seen_ stay as they were, so the same batch can be tried again from
    // the same base.
    if (!storage_.Set(key_, document, error)) return false;
    seen_ = std::move(document);
    stored_ = std::move(next);
    return true;
}

}  // namespace platform
