// Reading the deployment settings: one table of keys drives the file and the environment.
#include "platform/Settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/json/FieldRef.h"
#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/text/ParseNumber.h"

namespace platform {

namespace {

using Kind = engine::FieldType;

struct Key {
    const char* name;
    Kind kind;
    void* (*field)(Settings&);
    float min = 0;
    float max = 0;  // min == max: no range

    engine::FieldRef In(Settings& s) const { return {name, kind, field(s)}; }
};

#define MB_FIELD(f) [](Settings& s) -> void* { return &s.f; }

const Key kKeys[] = {
    {"IRC_ADR", Kind::Text, MB_FIELD(IRC_ADR)},
    {"IdCollapBannerADR", Kind::Text, MB_FIELD(IdCollapBannerADR)},
    {"Max_SDKKey", Kind::Text, MB_FIELD(Max_SDKKey)},
    {"remote_config_url", Kind::Text, MB_FIELD(remote_config_url)},
    {"analytics_url", Kind::Text, MB_FIELD(analytics_url)},
    {"analytics_key", Kind::Text, MB_FIELD(analytics_key)},
    {"remote_config_timeout_ms", Kind::Int, MB_FIELD(remote_config_timeout_ms), 1, 3.6e6f},
    {"app_services_fail", Kind::Bool, MB_FIELD(app_services_fail)},
    {"ads_fill", Kind::Float, MB_FIELD(ads_fill), 0, 1},
    {"ads_load_seconds", Kind::Float, MB_FIELD(ads_load_seconds), 0, 3600},
    {"ads_length_seconds", Kind::Float, MB_FIELD(ads_length_seconds), 0, 3600},
    {"consent_mode", Kind::Text, MB_FIELD(consent_mode)},
    {"banner_fail", Kind::Bool, MB_FIELD(banner_fail)},
    {"web_ads_client", Kind::Text, MB_FIELD(web_ads_client)},
    {"web_ads_script_url", Kind::Text, MB_FIELD(web_ads_script_url)},
    {"web_ads_test", Kind::Bool, MB_FIELD(web_ads_test)},
    {"web_ads_banner_slot", Kind::Text, MB_FIELD(web_ads_banner_slot)},
    {"web_ads_timeout_ms", Kind::Int, MB_FIELD(web_ads_timeout_ms), 100, 600000},
};

#undef MB_FIELD

bool InRange(const Key& key, double v) {
    return std::isfinite(v) && (key.min == key.max || (v >= key.min && v <= key.max));
}

// Sets one key from its text form; false when the text does not fit the key.
bool SetFromText(const Key& key, const std::string& text, Settings& s) {
    const engine::FieldRef field = key.In(s);
    switch (key.kind) {
        case Kind::Text:
            field.As<std::string>() = text;
            return true;
        case Kind::Int: {
            int v;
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
bool SetFromJson(const Key& key, const engine::json::Json& v, Settings& s) {
    if (v.is_string()) return SetFromText(key, v.get<std::string>(), s);
    if (key.kind == Kind::Text) return false;
    if (v.is_number() || v.is_boolean()) return SetFromText(key, engine::DumpJson(v), s);
    return false;
}

std::string Upper(const std::string& text) {
    std::string out = text;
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
    for (const Key& key : kKeys) {
        auto it = doc.find(key.name);
        if (it == doc.end()) continue;
        if (!SetFromJson(key, *it, base))
            engine::Log::Error(std::string("settings: the value of \"") + key.name +
                               "\" in the settings file is not usable; keeping its default");
    }
    return true;
}

Settings Settings::Load(const std::string& dataDir, const Env& env) {
    Settings settings;
    std::filesystem::path path = std::filesystem::path(dataDir) / "settings.json";
    std::error_code ec;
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
    for (const Key& key : kKeys) {
        std::string name = std::string("MERGEBOARD_") + key.name;
        std::optional<std::string> value = env(name);
        if (!value) value = env(name = Upper(name));
        if (!value) continue;
        if (!SetFromText(key, *value, settings))
            engine::Log::Error("settings: the environment variable " + name +
                               " is not usable; ignoring it");
    }
    return settings;
}

const Settings& Settings::Current() {
    return CurrentStore();
}

void Settings::SetCurrent(Settings settings) {
    CurrentStore() = std::move(settings);
}

void Settings::Publish(engine::Application& application) const {
    application.deployment["IRC_ADR"] = IRC_ADR;
    application.deployment["IdCollapBannerADR"] = IdCollapBannerADR;
    application.deployment["Max_SDKKey"] = Max_SDKKey;
}

}  // namespace platform
