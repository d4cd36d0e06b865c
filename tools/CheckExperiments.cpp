/*
 * Checks the experiments of a remote configuration in two passes. ParseExperiments reads the text
 * first and its errors become findings; the same text is then walked as plain JSON, so that the
 * variant values of accepted experiments reach the caller's checkKey under their full place.
 */
#include "tools/CheckExperiments.h"

#include <map>

#include "engine/json/Record.h"
#include "vsdk/config/Experiments.h"

namespace tools {

using Json = engine::json::Json;

void AddExperimentFindings(const Json& value, std::vector<CheckFinding>& out,
                           const CheckKeyFn& checkKey) {
    std::string text = value.is_string() ? value.get<std::string>() : engine::DumpJson(value);
    if (text.empty()) return;  // no experiments
    std::vector<std::string> errors;
    std::vector<vsdk::Experiment> experiments = vsdk::ParseExperiments(text, errors);
    for (const std::string& e : errors) out.push_back({game::FindingSeverity::Error, e});
    Json doc;
    if (!engine::ParseJson(text, doc) || !doc.is_array()) return;
    // Which experiment set a key first: a later one wins over it for the installs in both.
    std::map<std::string, std::string> setBy;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        bool runs = false;
        // Matched by id and not by index, as the parsed list need not have the array's positions.
        // A match also proves that the id is a string, which the get below relies on.
        for (const vsdk::Experiment& x : experiments)
            runs = runs || (e.is_object() && e.contains("id") && e["id"] == x.id);
        if (!runs) continue;  // refused above
        std::string id = e["id"].get<std::string>();
        for (size_t v = 0; v < e["variants"].size(); ++v) {
            const Json& variant = e["variants"][v];
            if (!variant.contains("values")) continue;
            std::string place =
                "Experiments[" + std::to_string(i) + "].variants[" + std::to_string(v) + "].values";
            for (const auto& [key, val] : variant["values"].items()) {
                if (key == "Experiments" || key == "NewUserParams") continue;  // reported above
                checkKey(place + "." + key, key, val);
                // emplace keeps the first id: if A, B and C set one key, B and C are both reported
                // against A. Variants of one experiment share its id and raise no warning among
                // themselves.
                auto [first, isNew] = setBy.emplace(key, id);
                if (!isNew && first->second != id)
                    out.push_back({game::FindingSeverity::Warning,
                                   place + "." + key + ": the experiment \"" + first->second +
                                       "\" sets it too; for an install in both, \"" + id +
                                       "\" wins"});
            }
        }
    }
}

}  // namespace tools
