// The remote configuration's experiments: this install's variants go over the values in force
// after each load step (the cache at the start, the fetched document after a fetch). The cache
// keeps the document's own values, so an experiment that ends leaves nothing behind.
#include <cstring>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vsdk/analytics/InstallIdentity.h"
#include "vsdk/config/Experiments.h"
#include "vsdk/config/RemoteConfigSDK.h"

namespace vsdk {

namespace {

// A numeric value the merge would pass over in silence is named here.
void ReportUnreadable(const ConfigField& field, const VariantValues& values, const std::string& key,
                      const std::string& source) {
    bool readable = true;
    if (field.type == FieldType::Float) {
        double d;
        readable = values.GetDouble(key, d);
    } else if (field.type == FieldType::Int || field.type == FieldType::Bool) {
        int64_t i;
        readable = values.GetInt64(key, i);
    }
    std::string text;
    values.GetString(key, text);
    if (!readable)
        engine::Log::Error("RemoteConfig: the " + source + " value of " + key + " is \"" + text +
                           "\", which is not a number of its kind; the value stays");
}

}  // namespace

void RemoteConfigSDK::ApplyExperiments() {
    using engine::PlayerPrefs;
    const ConfigField* field = FindField("Experiments");
    const std::string text =
        field && field->type == FieldType::Text ? *static_cast<std::string*>(field->ptr) : "";
    if (text.empty()) {
        // No experiment runs: assignments of ended ones must not tag this install any more.
        if (PlayerPrefs::HasKey(kExperimentAssignmentsKey))
            PlayerPrefs::DeleteKey(kExperimentAssignmentsKey);
        return;
    }
    std::vector<std::string> errors;
    std::vector<Experiment> experiments = ParseExperiments(text, errors);
    for (const std::string& e : errors) engine::Log::Error("RemoteConfig: " + e);

    std::string savedText = PlayerPrefs::GetString(kExperimentAssignmentsKey), error;
    ExperimentAssignments saved = ParseAssignments(savedText, error);
    if (!error.empty())
        engine::Log::Error("ExperimentAssignments: the saved assignments are " + error +
                           "; assigned anew");
    const InstallIdentity& me = InstallIdentity::Get();
    ExperimentAssignments now = AssignExperiments(experiments, saved, me.installId, me.firstStart);
    if (std::string nowText = AssignmentsText(now); nowText != savedText)
        PlayerPrefs::SetString(kExperimentAssignmentsKey, nowText);

    beforeExperiments_.clear();
    for (const ConfigField& f : Fields()) {
        switch (f.type) {
            case FieldType::Text:
                beforeExperiments_.emplace_back(f.name, *static_cast<std::string*>(f.ptr));
                break;
            case FieldType::Float:
                beforeExperiments_.emplace_back(f.name, *static_cast<float*>(f.ptr));
                break;
            case FieldType::Int:
                beforeExperiments_.emplace_back(f.name, *static_cast<int*>(f.ptr));
                break;
            case FieldType::Bool:
                beforeExperiments_.emplace_back(f.name, *static_cast<bool*>(f.ptr));
                break;
        }
    }
    for (const Experiment& e : experiments) {
        const std::string& name = now[e.id];
        const ExperimentVariant* variant = name.empty() ? nullptr : e.Find(name);
        if (!variant) continue;
        std::string source = "experiment " + e.id + " (variant " + name + ")";
        VariantValues values(*variant);
        for (const auto& [key, value] : variant->values) {
            if (key.find("Settings") != std::string::npos) continue;  // a group: by its members
            if (const ConfigField* f = FindField(key))
                ReportUnreadable(*f, values, key, source);
            else
                engine::Log::Error("RemoteConfig: the " + source + " sets " + key +
                                   ", which is no remote value of the game; ignored");
        }
        MergeKeys(values, false);
        // Range checks: a refused value goes back to the one in force without this experiment.
        OnValuesApplied(source.c_str());
    }
}

void RemoteConfigSDK::RestoreBeforeExperiments() {
    if (beforeExperiments_.empty()) return;
    for (const auto& [name, value] : beforeExperiments_) {
        const ConfigField* f = FindField(name);
        if (!f) continue;
        switch (f->type) {
            case FieldType::Text:
                *static_cast<std::string*>(f->ptr) = std::get<std::string>(value);
                break;
            case FieldType::Float:
                *static_cast<float*>(f->ptr) = std::get<float>(value);
                break;
            case FieldType::Int:
                *static_cast<int*>(f->ptr) = std::get<int>(value);
                break;
            case FieldType::Bool:
                *static_cast<bool*>(f->ptr) = std::get<bool>(value);
                break;
        }
    }
    beforeExperiments_.clear();
    // The last good values become these again, so a refused fetched value falls back to them.
    OnValuesApplied("cached");
}

void RemoteConfigSDK::EndUnservedExperiments() {
    const ConfigField* f = FindField("Experiments");
    if (!f || f->type != FieldType::Text || !FbRemoteConfigInstance) return;
    for (const std::string& key : FbRemoteConfigInstance->Keys())
        if (key == "Experiments") return;
    static_cast<std::string*>(f->ptr)->clear();
}

std::optional<std::string> RemoteConfigSDK::TextBeforeExperiments(const std::string& name) {
    const ConfigField* f = FindField(name);
    if (!f || f->type != FieldType::Text) return std::nullopt;
    for (const auto& [n, value] : beforeExperiments_) {
        if (n != name) continue;
        const std::string& before = std::get<std::string>(value);
        if (*static_cast<std::string*>(f->ptr) != before) return before;
    }
    return std::nullopt;
}

}  // namespace vsdk
