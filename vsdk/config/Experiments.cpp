// Reading the experiments document, the bucket hash and the sticky assignment.
#include "vsdk/config/Experiments.h"

#include <charconv>
#include <cmath>
#include <set>

#include "engine/json/OutsideJson.h"
#include "engine/json/Record.h"

namespace vsdk {

namespace {

using Json = engine::json::Json;

// Only ASCII letters, digits and _ pass. An id therefore holds no "/", the character
// ExperimentBucket puts between the install id and the experiment id.
bool IsExperimentId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

// As the remote service hands values on: text as it is, everything else as its JSON.
std::string ValueText(const Json& v) {
    // Text has to be taken before the dump, which would wrap it in quotes. A number 5 becomes "5",
    // and true becomes "true", which GetInt64 cannot read.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return engine::DumpJson(v);
}

// "" when every member is one of `known`, else why not.
std::string UnknownMember(const Json& object, std::initializer_list<const char*> known) {
    // One unknown member refuses the whole object, so a misspelt key is reported and not silently
    // replaced by a default.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) return "has an unknown key \"" + it.key() + "\"";
    }
    return "";
}

bool ParseStart(const Json& v, engine::DateTime& out) {
    if (!v.is_string()) return false;
    std::string text = v.get<std::string>();
    // "2024-05-01" has 10 characters and becomes "2024-05-01 00:00:00".
    if (text.size() == 10) text += " 00:00:00";  // a date alone: its midnight
    return engine::DateTime::TryParse(text, out);
}

// The variant, or why it is refused; a value no experiment may set is dropped with an error.
std::string ParseVariant(const Json& v, const std::string& place, ExperimentVariant& out,
                         std::vector<std::string>& errors) {
    // An empty return means success, so each refusal needs a text. `out` may be half filled after
    // a refusal; the caller then drops the whole experiment.
    if (!v.is_object()) return "is not an object";
    if (std::string why = UnknownMember(v, {"name", "weight", "values"}); !why.empty()) return why;
    if (!v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty())
        return "needs a name (a non-empty text)";
    out.name = v["name"].get<std::string>();
    if (!v.contains("weight") || !v["weight"].is_number())
        return "\"" + out.name + "\" needs a weight (a number)";
    out.weight = v["weight"].get<double>();
    // The finite test is needed beside the sign test, because NaN is not below 0 and an infinite
    // weight would spoil the shares.
    if (!std::isfinite(out.weight) || out.weight < 0)
        return "\"" + out.name + "\" has the weight " + engine::DumpJson(v["weight"]) +
               "; a weight is a finite number of 0 or more";
    if (!v.contains("values")) return "";
    const Json& values = v["values"];
    if (!values.is_object()) return "\"" + out.name + "\": values is not an object of key -> value";
    for (auto it = values.begin(); it != values.end(); ++it) {
        // NewUserParams is the list IsSkipUpdate searches, so a variant setting it would change
        // which keys get merged. Only the value is dropped here; the variant and its other values
        // stay.
        if (it.key() == "Experiments" || it.key() == "NewUserParams") {
            errors.push_back(place + ".values." + it.key() + ": an experiment cannot set " +
                             it.key() + "; the value is ignored");
            continue;
        }
        out.values.emplace_back(it.key(), ValueText(it.value()));
    }
    return "";
}

// The experiment, or why it is refused.
std::string ParseExperiment(const Json& e, const std::string& place, Experiment& out,
                            std::vector<std::string>& errors) {
    if (!e.is_object()) return "is not an object";
    if (std::string why = UnknownMember(e, {"id", "audience", "start", "variants"}); !why.empty())
        return why;
    if (!e.contains("id") || !e["id"].is_string() || !IsExperimentId(e["id"].get<std::string>()))
        return "needs an id of letters, digits and _";
    out.id = e["id"].get<std::string>();
    std::string audience = "all";
    if (e.contains("audience")) {
        if (!e["audience"].is_string()) return "\"" + out.id + "\": audience is \"all\" or \"new\"";
        audience = e["audience"].get<std::string>();
    }
    if (audience != "all" && audience != "new")
        return "\"" + out.id + "\": audience is \"all\" or \"new\", not \"" + audience + "\"";
    out.newInstallsOnly = audience == "new";
    // A start that cannot be read refuses the experiment for either audience, though
    // AssignExperiments compares it only for "new".
    if (e.contains("start") && !ParseStart(e["start"], out.start))
        return "\"" + out.id + "\": start is \"yyyy-MM-dd HH:mm:ss\" or \"yyyy-MM-dd\"";
    if (out.newInstallsOnly && !e.contains("start"))
        return "\"" + out.id + "\": the audience \"new\" needs a start";
    if (!e.contains("variants") || !e["variants"].is_array() || e["variants"].empty())
        return "\"" + out.id + "\" needs variants (a non-empty array)";
    double total = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < e["variants"].size(); ++i) {
        std::string at = place + ".variants[" + std::to_string(i) + "]";
        ExperimentVariant variant;
        if (std::string why = ParseVariant(e["variants"][i], at, variant, errors); !why.empty())
            return "\"" + out.id + "\": variants[" + std::to_string(i) + "] " + why;
        // Names must be unique because a saved assignment holds only the name, and Find would
        // always give the first match.
        if (!names.insert(variant.name).second)
            return "\"" + out.id + "\": the variant name \"" + variant.name + "\" is used twice";
        total += variant.weight;
        out.variants.push_back(std::move(variant));
    }
    // Finite weights can still add up to infinity, as 1e308 twice does, so the sum is tested
    // again. A sum of 0 would leave no variant to choose.
    if (!(total > 0) || !std::isfinite(total))
        return "\"" + out.id + "\": the weights add up to " + std::to_string(total) +
               "; at least one must be above 0";
    return "";
}

}  // namespace

// The pointer leads into `variants` and lasts only while that vector is unchanged. Null tells
// AssignExperiments that a saved variant no longer exists.
const ExperimentVariant* Experiment::Find(const std::string& variant) const {
    for (const ExperimentVariant& v : variants)
        if (v.name == variant) return &v;
    return nullptr;
}

std::vector<Experiment> ParseExperiments(const std::string& text,
                                         std::vector<std::string>& errors) {
    std::vector<Experiment> out;
    Json doc;
    engine::JsonError error;
    if (!engine::ParseOutsideJson(text, doc, error)) {
        errors.push_back("Experiments: not JSON: " + error.Text() + "; no experiment runs");
        return out;
    }
    if (!doc.is_array()) {
        errors.push_back("Experiments: not a JSON array of experiments; no experiment runs");
        return out;
    }
    std::set<std::string> ids;
    for (size_t i = 0; i < doc.size(); ++i) {
        std::string place = "Experiments[" + std::to_string(i) + "]";
        Experiment e;
        std::string why = ParseExperiment(doc[i], place, e, errors);
        // The id is recorded only when the experiment parsed, so a refused one does not block a
        // later one with the same id. Of two valid ones the first runs.
        if (why.empty() && !ids.insert(e.id).second) why = "\"" + e.id + "\": the id is used twice";
        if (!why.empty()) {
            errors.push_back(place + ": " + why + "; the experiment does not run");
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The bytes are taken as unsigned, since a negative char would flip the upper bits of the hash.
// The product wraps modulo 2^64 by design. Any change here moves installs that have no saved
// assignment to other buckets.
uint64_t Fnv1a64(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The result lies in 0 to 9999. With the experiment id in the hashed text, an install's bucket in
// one experiment does not fix its bucket in another.
int ExperimentBucket(const std::string& installId, const std::string& experimentId) {
    return static_cast<int>(Fnv1a64(installId + "/" + experimentId) % kExperimentBuckets);
}

// Needs at least one variant, which ParseExperiment ensures; the reference returned points into
// `experiment`.
const ExperimentVariant& VariantForBucket(const Experiment& experiment, int bucket) {
    double total = 0;
    for (const ExperimentVariant& v : experiment.variants) total += v.weight;
    // The first variant whose running share of the weights reaches past the bucket: with 50
    // and 50, buckets 0 to 4999 and 5000 to 9999.
    double sum = 0;
    for (const ExperimentVariant& v : experiment.variants) {
        sum += v.weight;
        // Cross-multiplied to avoid a division. With weights 1, 0 and 3, bucket 2499 gives 9996 <
        // 10000 and takes the first; bucket 2500 gives 10000, which is not below 10000, so it goes
        // past the zero weight to the third.
        if (v.weight > 0 && bucket * total < sum * kExperimentBuckets) return v;
    }
    for (auto it = experiment.variants.rbegin(); it != experiment.variants.rend(); ++it)
        if (it->weight > 0) return *it;  // rounding at the very top
    return experiment.variants.back();
}

ExperimentAssignments AssignExperiments(const std::vector<Experiment>& experiments,
                                        const ExperimentAssignments& saved,
                                        const std::string& installId,
                                        const std::string& firstStart) {
    ExperimentAssignments out;
    engine::DateTime started;
    bool startKnown = !firstStart.empty() && engine::DateTime::TryParse(firstStart, started);
    for (const Experiment& e : experiments) {
        auto kept = saved.find(e.id);
        // A saved "" is kept too, so an install once left out stays out even if the audience later
        // becomes "all". A saved name whose variant is gone falls through and is assigned anew.
        if (kept != saved.end() && (kept->second.empty() || e.Find(kept->second))) {
            out[e.id] = kept->second;  // sticky, also outside the audience
            continue;
        }
        // An install whose first start is unknown predates the experiment.
        if (e.newInstallsOnly && (!startKnown || started < e.start)) {
            out[e.id] = "";
            continue;
        }
        out[e.id] = VariantForBucket(e, ExperimentBucket(installId, e.id)).name;
    }
    return out;
}

ExperimentAssignments ParseAssignments(const std::string& text, std::string& error) {
    ExperimentAssignments out;
    // No saved text is the normal first run, not an error. `error` is never cleared here, so the
    // caller passes it in empty.
    if (text.empty()) return out;
    Json doc;
    engine::JsonError parseError;
    if (!engine::ParseOutsideJson(text, doc, parseError) || !doc.is_object()) {
        error = "not a JSON object of experiment -> variant";
        return out;
    }
    // Members that are not text are left out, so those experiments are assigned anew.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_string()) out[it.key()] = it.value().get<std::string>();
    return out;
}

// ApplyExperiments compares this text with the saved one and writes the preference only when they
// differ.
std::string AssignmentsText(const ExperimentAssignments& assignments) {
    Json doc = Json::object();
    for (const auto& [id, variant] : assignments) doc[id] = variant;
    return engine::DumpJson(doc);
}

std::vector<std::string> VariantValues::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : variant_.values) keys.push_back(k);
    return keys;
}

// The pointer leads into the variant, which is held by reference and must outlive this object.
const std::string* VariantValues::Find(const std::string& key) const {
    for (const auto& [k, v] : variant_.values)
        if (k == key) return &v;
    return nullptr;
}

bool VariantValues::GetString(const std::string& key, std::string& out) const {
    const std::string* v = Find(key);
    if (v) out = *v;
    return v != nullptr;
}

namespace {

// The whole text must be one number: "12abc", " 12" and "+12" are refused, as is a value out of
// range for T. `out` changes only on success, so a refused value leaves the caller's as it was.
template <class T>
bool ParseAll(const std::string* text, T& out) {
    if (!text || text->empty()) return false;
    T value{};
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace

// An exponent is accepted: "1e3" reads as 1000.
bool VariantValues::GetDouble(const std::string& key, double& out) const {
    return ParseAll(Find(key), out);
}

// "1.5" and "1e3" are refused, because integer parsing stops before the end of the text.
bool VariantValues::GetInt64(const std::string& key, int64_t& out) const {
    return ParseAll(Find(key), out);
}

}  // namespace vsdk
