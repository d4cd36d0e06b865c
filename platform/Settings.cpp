// Reading the deployment settings: one table of keys drives the file and the environment.
#include "platform/Settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/json/FieldRef.h"
#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/text/ParseNumber.h"

namespace platform {

namespace {

using Kind = engine::FieldType;

// One setting: the field it fills and, for numbers, the range it takes.
struct Key {
    // Refers to the field inside the Settings given to Keys(), so a Key must not outlive that
    // object; writing through it changes the object directly.
    engine::FieldRef field;
    float min = 0;
    float max = 0;  // min == max: no range
};

// Every setting of `s`, in the order the file and the environment are read.
std::vector<Key> Keys(Settings& s) {
    using engine::FieldRef;
    // The field's name serves as both the JSON key and the environment suffix, so a new setting
    // needs a row here to be read at all. Rows without bounds keep 0 and 0, which means no range
    // check.
    return {
        {FieldRef::Of("IRC_ADR", s.IRC_ADR)},
        {FieldRef::Of("IdCollapBannerADR", s.IdCollapBannerADR)},
        {FieldRef::Of("Max_SDKKey", s.Max_SDKKey)},
        {FieldRef::Of("remote_config_url", s.remote_config_url)},
        {FieldRef::Of("analytics_url", s.analytics_url)},
        {FieldRef::Of("analytics_key", s.analytics_key)},
        {FieldRef::Of("remote_config_timeout_ms", s.remote_config_timeout_ms), 1, 3.6e6f},
        {FieldRef::Of("app_services_fail", s.app_services_fail)},
        {FieldRef::Of("ads_fill", s.ads_fill), 0, 1},
        {FieldRef::Of("ads_load_seconds", s.ads_load_seconds), 0, 3600},
        {FieldRef::Of("ads_length_seconds", s.ads_length_seconds), 0, 3600},
        {FieldRef::Of("consent_mode", s.consent_mode)},
        {FieldRef::Of("banner_fail", s.banner_fail)},
        {FieldRef::Of("web_ads_client", s.web_ads_client)},
        {FieldRef::Of("web_ads_script_url", s.web_ads_script_url)},
        {FieldRef::Of("web_ads_test", s.web_ads_test)},
        {FieldRef::Of("web_ads_banner_slot", s.web_ads_banner_slot)},
        {FieldRef::Of("web_ads_timeout_ms", s.web_ads_timeout_ms), 100, 600000},
    };
}

bool InRange(const Key& key, double v) {
    // Both bounds are included: ads_fill takes 1 but refuses 1.5. Infinity and NaN are refused
    // even for a key without a range.
    return std::isfinite(v) && (key.min == key.max || (v >= key.min && v <= key.max));
}

// Sets one key from its text form; false when the text does not fit the key.
bool SetFromText(const Key& key, const std::string& text) {
    const engine::FieldRef& field = key.field;
    switch (field.type) {
        case Kind::Text:
            // Any text fits, the empty one included, so an empty value can clear a default such as
            // that of consent_mode.
            field.As<std::string>() = text;
            return true;
        case Kind::Int: {
            int v;
            // The parse goes to a local and is tested first, so the range check never sees an
            // unset number and a refused value leaves the field untouched.
            if (!engine::ParseWholeNumber(text, v) || !InRange(key, v)) return false;
            field.As<int>() = v;
            return true;
        }
        case Kind::Float: {
            float v;
            if (!engine::ParseWholeNumber(text, v) || !InRange(key, v)) return false;
            field.As<float>() = v;
            return true;
        }
        case Kind::Bool:
            // Only these exact spellings count; "True" or "yes" is refused.
            if (text == "1" || text == "true") {
                field.As<bool>() = true;
                return true;
            }
            if (text == "0" || text == "false") {
                field.As<bool>() = false;
                return true;
            }
            return false;
    }
    return false;
}

// Ids are written as text; numbers and switches as JSON numbers, booleans or their text.
bool SetFromJson(const Key& key, const engine::json::Json& v) {
    if (v.is_string()) return SetFromText(key, v.get<std::string>());
    // Must stand before the next test, or an unquoted number would be stored in a text setting as
    // its JSON text.
    if (key.field.type == Kind::Text) return false;
    // Going back through text gives both sources the same parsing and ranges: JSON true becomes
    // "true", and 1 also turns a switch on. Null, arrays and objects are refused.
    if (v.is_number() || v.is_boolean()) return SetFromText(key, engine::DumpJson(v));
    return false;
}

std::string Upper(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

Settings& CurrentStore() {
    static Settings current;
    return current;
}

}  // namespace

std::optional<std::string> Settings::ProcessEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable gives nullopt, while one set to nothing gives an empty string, which
    // counts as a value in Load.
    if (!value) return std::nullopt;
    return std::string(value);
}

bool Settings::ApplyDocument(const std::string& text, Settings& base) {
    engine::json::Json doc;
    engine::JsonError error;
    if (!engine::ParseOutsideJson(text, doc, error)) {
        engine::Log::Error("settings: the settings file is not JSON (" + error.Text() +
                           "); using the defaults");
        return false;
    }
    if (!doc.is_object()) {
        engine::Log::Error("settings: the settings file is not a JSON object; using the defaults");
        return false;
    }
    // Walks the known keys rather than the document, so unknown names in the file pass unnoticed.
    // One bad value does not stop the rest, and the result is still true.
    for (const Key& key : Keys(base)) {
        auto it = doc.find(key.field.name);
        if (it == doc.end()) continue;
        if (!SetFromJson(key, *it))
            engine::Log::Error(std::string("settings: the value of \"") + key.field.name +
                               "\" in the settings file is not usable; keeping its default");
    }
    return true;
}

Settings Settings::Load(const std::string& dataDir, const Env& env) {
    Settings settings;
    std::filesystem::path path = std::filesystem::path(dataDir) / "settings.json";
    std::error_code ec;
    // With the error code this does not throw; a path that cannot be examined is treated like a
    // missing file.
    if (std::filesystem::exists(path, ec)) {
        std::string text, error;
        if (!engine::ReadOutsideFile(path.string(), text, error)) {
            engine::Log::Error("settings: cannot read the settings file (" + error +
                               "); using the defaults");
        } else {
            Settings fromFile;
            if (ApplyDocument(text, fromFile)) settings = fromFile;
        }
    }
    for (const Key& key : Keys(settings)) {
        std::string name = std::string("MERGEBOARD_") + key.field.name;
        std::optional<std::string> value = env(name);
        // Tried only when the name as written is unset: MERGEBOARD_ads_fill first, then
        // MERGEBOARD_ADS_FILL. Assigning name inside the call makes the error below show the
        // variable that was really used.
        if (!value) value = env(name = Upper(name));
        if (!value) continue;
        // A refused value keeps what the file gave: with ads_fill 0.5 in the file and "2" in the
        // environment, 0.5 stays.
        if (!SetFromText(key, *value))
            engine::Log::Error("settings: the environment variable " + name +
                               " is not usable; ignoring it");
    }
    return settings;
}

const Settings& Settings::Current() {
    return CurrentStore();
}

void Settings::SetCurrent(Settings settings) {
    // Assigns into the one shared object, so references obtained earlier from Current() see the
    // new values.
    CurrentStore() = std::move(settings);
}

void Settings::Publish(engine::Application& application) const {
    // Copies this object's values, not those of Current(); a later SetCurrent does not reach the
    // application until Publish is called again.
    application.deployment["IRC_ADR"] = IRC_ADR;
    application.deployment["IdCollapBannerADR"] = IdCollapBannerADR;
    application.deployment["Max_SDKKey"] = Max_SDKKey;
}

}  // namespace platform
