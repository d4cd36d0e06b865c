/*
 * Builds the configuration document in layers and checks a finished one. The base comes first,
 * then the design, then the tuning keys, each replacing what it names; the experiments are read
 * from the merged result. The version stamp is set at the start, and the copied keys cannot
 * replace it. Checking covers the whole document and then each variant's values by themselves.
 * Building does not run the checker, so the caller must pass the finished text to CheckPublished.
 */
#include "tools/Publish.h"

#include <cctype>
#include <ctime>

namespace tools {

using engine::json::Json;

namespace {

// The key-to-value object of a remote document (its "entries" member when it has one).
const Json& Values(const Json& doc) {
    // The result refers into `doc`, which must outlive it.
    return doc.contains("entries") && doc["entries"].is_object() ? doc["entries"] : doc;
}

bool Parse(const std::string& text, const char* what, Json& out, std::string& error) {
    engine::JsonError e;
    if (engine::ParseOutsideJson(text, out, e) && out.is_object()) return true;
    error = std::string(what) + (out.is_null() ? ": " + e.Text() : " is not a JSON object");
    return false;
}

// The experiments a document holds: an array, inline or as its text.
bool Experiments(const Json& values, Json& out, std::string& error) {
    // A missing key or an empty text means no experiments and is not a failure.
    out = Json::array();
    if (!values.contains("Experiments")) return true;
    Json e = values["Experiments"];
    if (e.is_string()) {
        if (e.get<std::string>().empty()) return true;
        engine::JsonError je;
        // The text is copied out before `e` is overwritten. A failed parse leaves null, which the
        // array test below turns into the error.
        if (!engine::ParseOutsideJson(e.get<std::string>(), e, je)) e = Json();
    }
    if (!e.is_array()) {
        error = "the base's Experiments is not a JSON array of experiments";
        return false;
    }
    out = e;
    return true;
}

// The id and the start are tested before anything changes, so a refused experiment leaves
// `experiments` as it was.
bool AddExperiment(const NewExperiment& x, Json& experiments, std::string& error) {
    if (!ValidExperimentId(x.id)) {
        error = "--experiment takes an id of letters, digits and '_', not '" + x.id + "'";
        return false;
    }
    if (x.audience == "new" && x.start.empty()) {
        error = "an experiment for new installs needs --start, the day it starts";
        return false;
    }
    Json e = {{"id", x.id}, {"audience", x.audience}};
    if (!x.start.empty()) e["start"] = x.start;
    // A weight of 30 leaves control 70. Control's values are empty, so it overrides nothing in the
    // document.
    e["variants"] = Json::array(
        {Json{{"name", "control"}, {"weight", 100 - x.weight}, {"values", Json::object()}},
         Json{{"name", x.variantName}, {"weight", x.weight}, {"values", x.values}}});
    for (Json& old : experiments)
        if (old.is_object() && old.value("id", "") == x.id) {
            old = e;  // the same id again: its variants are replaced, assignments stay sticky
            return true;
        }
    experiments.push_back(e);
    return true;
}

}  // namespace

bool ValidExperimentId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool BuildPublished(const PublishInput& in, std::string& out, std::string& error) {
    Json base;
    if (!Parse(in.base, "the base document", base, error)) return false;
    // A base with liLvData is a design: its keys are not copied one by one, and its whole text
    // becomes LvDesign unless `in.design` takes its place.
    const bool design = base.contains("liLvData");
    Json doc = Json::object();
    doc["ConfigVersion"] = in.version + " (published " + in.date + " UTC)";
    if (!design)
        for (const auto& [key, value] : Values(base).items())
            if (key != "ConfigVersion") doc[key] = value;
    if (in.design)
        doc["LvDesign"] = *in.design;
    else if (design)
        doc["LvDesign"] = in.base;
    for (const auto& [key, value] : in.tuning.items())
        if (key != "ConfigVersion") doc[key] = value;
    // Read after the tuning, so an Experiments key there replaces the base's. An array that came
    // as text is written back inline, and an empty one is dropped from the document.
    Json experiments;
    if (!Experiments(doc, experiments, error)) return false;
    if (in.experiment && !AddExperiment(*in.experiment, experiments, error)) return false;
    if (!experiments.empty())
        doc["Experiments"] = experiments;
    else
        doc.erase("Experiments");
    out = doc.dump(1) + "\n";
    return true;
}

std::vector<CheckFinding> CheckPublished(const std::string& document) {
    std::vector<CheckFinding> findings = CheckDocument(document);
    Json doc, experiments;
    engine::JsonError e;
    std::string error;
    // When the document or its experiments cannot be read, the findings on the whole document are
    // still returned.
    if (!engine::ParseOutsideJson(document, doc, e) || !doc.is_object() ||
        !Experiments(Values(doc), experiments, error))
        return findings;
    for (const Json& x : experiments) {
        if (!x.is_object() || !x.contains("variants") || !x["variants"].is_array()) continue;
        for (const Json& v : x["variants"]) {
            if (!v.is_object() || !v.contains("values") || !v["values"].is_object()) continue;
            std::string place = "Experiments: " + x.value("id", "?") + "/" + v.value("name", "?");
            for (CheckFinding f : CheckDocument(v["values"].dump())) {
                f.text = place + ": " + f.text;
                findings.push_back(std::move(f));
            }
        }
    }
    return findings;
}

bool VariantValues(const std::string& text, Json& out, std::string& error) {
    Json doc;
    if (!Parse(text, "the variant", doc, error)) return false;
    if (doc.contains("liLvData")) {
        out = Json{{"LvDesign", text}};
        return true;
    }
    out = Json::object();
    for (const auto& [key, value] : Values(doc).items())
        if (key != "ConfigVersion" && key != "Experiments") out[key] = value;
    return true;
}

std::string NextVersion(const std::string& previous) {
    Json doc;
    engine::JsonError e;
    if (!engine::ParseOutsideJson(previous, doc, e) || !doc.is_object()) return "1";
    const Json& values = Values(doc);
    if (!values.contains("ConfigVersion") || !values["ConfigVersion"].is_string()) return "1";
    std::string v = values["ConfigVersion"].get<std::string>();
    size_t digits = 0;
    // The limit of nine digits keeps the number within a 32-bit long even after 1 is added. "7
    // (published ...)" gives "8", while "v7" has no leading digit and gives "1".
    while (digits < v.size() && digits < 9 && std::isdigit(static_cast<unsigned char>(v[digits])))
        ++digits;
    return digits ? std::to_string(std::stol(v.substr(0, digits)) + 1) : "1";
}

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace tools
