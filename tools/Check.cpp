#include "tools/Check.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/App.h"
#include "content/DesignBoard.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/json/OutsideJson.h"
#include "engine/resources/ResourceStore.h"
#include "engine/text/Format.h"
#include "game/data/RemoteConfig.h"
#include "game/data/TuningRanges.h"
#include "tools/CheckExperiments.h"

namespace tools {

namespace {

using Json = engine::json::Json;

void AddDesignFindings(const std::string& design, std::vector<CheckFinding>& out,
                       const std::string& place = "LvDesign") {
    game::LvDesignCheck check = game::LoadLvDesign(design);
    for (const game::LvDesignFinding& f : check.findings)
        out.push_back(
            {f.severity, place + ": " + (f.place.empty() ? "" : f.place + ": ") + f.message});
    if (!check.playable() && !check.HasErrors())
        out.push_back({game::FindingSeverity::Error, place + ": there is no level to play"});
}

void AddDuplicateFindings(const std::string& prefix,
                          const std::vector<engine::JsonDuplicateKey>& duplicates,
                          std::vector<CheckFinding>& out) {
    for (const engine::JsonDuplicateKey& d : duplicates)
        out.push_back({game::FindingSeverity::Warning, prefix + d.place + ": " + d.Message()});
}

// The remote keys the game has a field for, from the game's own field table.
const std::vector<vsdk::ConfigField>& GameFields() {
    static game::RemoteConfig config;  // never in a scene: only its field table is read
    static const std::vector<vsdk::ConfigField> fields = config.Fields();
    return fields;
}

// As the remote service reads a value as a number: a JSON number, or text holding one.
std::optional<double> AsNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    double out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return out;
}

// One remote key (or a member of a settings group, named with its prefix) against the
// game's field table and the tuning ranges.
void CheckValue(const std::string& place, const std::string& name, const Json& value,
                std::vector<CheckFinding>& out) {
    const vsdk::ConfigField* field = nullptr;
    for (const vsdk::ConfigField& f : GameFields())
        if (name == f.name) field = &f;
    if (!field) {
        out.push_back({game::FindingSeverity::Warning,
                       place + ": the game has no tuning value of that name and ignores it"});
        return;
    }
    if (field->type == vsdk::FieldType::Text) {
        if (!value.is_string())
            out.push_back({game::FindingSeverity::Warning,
                           place + ": a text value; the game takes " + value.dump() + " as text"});
        return;
    }
    std::optional<double> number = AsNumber(value);
    if (!number) {
        out.push_back({game::FindingSeverity::Error,
                       place + ": " + value.dump() + " is not a number; the game keeps its value"});
        return;
    }
    if (field->type == vsdk::FieldType::Bool && *number != 0 && *number != 1)
        out.push_back({game::FindingSeverity::Warning,
                       place + ": a switch reads 1 as on and anything else as off"});
    Json one = Json::object();
    one[name] = *number;
    for (const game::TuningFinding& f : game::CheckTuningDocument(one))
        out.push_back({game::FindingSeverity::Error,
                       place + ": " + engine::FormatGeneral(static_cast<float>(f.value)) + " is " +
                           f.reason + "; the game refuses it"});
    if (field->type == vsdk::FieldType::Int && !game::FindTuningRange(name) &&
        *number != std::floor(*number))
        out.push_back({game::FindingSeverity::Error,
                       place + ": not a whole number; the game keeps its value"});
}

// One key of a remote configuration, `place` naming it in the findings.
void CheckKey(const std::string& place, const std::string& key, const Json& value,
              std::vector<CheckFinding>& out) {
    if (key == "Experiments") {
        AddExperimentFindings(value, out,
                              [&out](const std::string& at, const std::string& k, const Json& v) {
                                  CheckKey(at, k, v, out);
                              });
        return;
    }
    if (key == "LvDesign") {
        if (!value.is_string())
            out.push_back({game::FindingSeverity::Error,
                           place + ": the value should be the design's JSON text, a string"});
        else if (!value.get<std::string>().empty())
            AddDesignFindings(value.get<std::string>(), out, place);
        return;
    }
    if (key.find("Settings") == std::string::npos) {
        CheckValue(place, key, value, out);
        return;
    }
    // A settings group: a JSON object (or its text) whose members are named after the key
    // with "Settings" taken out.
    Json group = value;
    engine::JsonError error;
    std::vector<engine::JsonDuplicateKey> duplicates;
    if (value.is_string()) {
        if (engine::ParseOutsideJson(value.get<std::string>(), group, error, {}, &duplicates))
            AddDuplicateFindings(place + ": ", duplicates, out);
        else
            group = Json();
    }
    if (!group.is_object()) {
        out.push_back({game::FindingSeverity::Error,
                       place + ": a settings group should be a JSON object; the game skips it"});
        return;
    }
    std::string prefix = key;
    for (size_t at; (at = prefix.find("Settings")) != std::string::npos;)
        prefix.erase(at, std::string("Settings").size());
    for (const auto& [member, v] : group.items())
        CheckValue(place + "." + member, prefix + member, v, out);
}

}  // namespace

void PrepareGameRules() {
    // Kept to the process's end and never destroyed: at exit the engine's services may be gone
    // before a static engine would be, and its teardown would crash after the findings.
    static engine::Engine* engine = nullptr;
    if (engine) return;
    engine = new engine::Engine();
    engine->resources().SetRoot(app::ResourcesRoot());
    content::RegisterContent();
    content::WireLevelDesignBoard();
}

std::vector<CheckFinding> CheckDocument(const std::string& text) {
    std::vector<CheckFinding> out;
    Json doc;
    engine::JsonError error;
    std::vector<engine::JsonDuplicateKey> duplicates;
    if (!engine::ParseOutsideJson(text, doc, error, {}, &duplicates)) {
        out.push_back({game::FindingSeverity::Error, error.Text()});
        return out;
    }
    if (!doc.is_object()) {
        out.push_back({game::FindingSeverity::Error,
                       "the document is neither a level design nor a remote configuration (a "
                       "JSON object)"});
        return out;
    }
    if (doc.contains("liLvData")) {
        AddDesignFindings(text, out);
        return out;
    }
    // A remote configuration: key to value, as the file service serves it.
    AddDuplicateFindings("", duplicates, out);
    const Json& values =
        doc.contains("entries") && doc["entries"].is_object() ? doc["entries"] : doc;
    for (const auto& [key, value] : values.items()) CheckKey(key, key, value, out);
    return out;
}

}  // namespace tools
