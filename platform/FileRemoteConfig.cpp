// File-backed remote configuration.
#include "platform/FileRemoteConfig.h"

#include "engine/json/Record.h"
#include "engine/log/Log.h"

namespace platform {

namespace {

using Json = engine::json::Json;

// Turns a JSON file into key and text pairs: FetchAsync reads the file, ParseDocument checks and
// flattens it, and this function renders each value. Strings are returned directly because dumping
// them would add quotes; null becomes empty text. ParseDocument is static and touches no service
// state, so HttpRemoteConfig can run it on its worker thread.
std::string ValueText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return engine::DumpJson(v);
}

}  // namespace

FileRemoteConfig::FileRemoteConfig(std::string path) : path_(std::move(path)) {}

bool FileRemoteConfig::ParseDocument(const std::string& text,
                                     std::vector<std::pair<std::string, std::string>>& out) {
    Json doc;
    engine::JsonLimits limits;
    limits.floatsAsText = true;  // served as the digits written ("2.50")
    engine::JsonError error;
    std::vector<engine::JsonDuplicateKey> duplicates;
    if (!engine::ParseOutsideJson(text, doc, error, limits, &duplicates)) {
        engine::Log::Error("the remote configuration is not JSON: " + error.Text());
        return false;
    }
    // Repeated keys are only warned about; the document is still served.
    for (const engine::JsonDuplicateKey& d : duplicates)
        engine::Log::Warning("the remote configuration: " + d.place + ": " + d.Message());
    if (!doc.is_object()) {
        engine::Log::Error("the remote configuration is not a JSON object of key -> value");
        return false;
    }
    // {"entries": {"a": 1}, "b": 2} serves only "a"; when "entries" is not an object, the whole
    // document is the map.
    auto entries = doc.find("entries");
    const Json& map = (entries != doc.end() && entries->is_object()) ? *entries : doc;
    // Cleared only after every check has passed, so a bad document leaves the earlier pairs in
    // place.
    out.clear();
    for (auto it = map.begin(); it != map.end(); ++it) out.emplace_back(it.key(), ValueText(*it));
    return true;
}

void FileRemoteConfig::FetchAsync(Done done) {
    std::string text, error;
    if (!engine::ReadOutsideFile(path_, text, error)) {
        engine::Log::Error("the remote configuration cannot be read: " + error);
        status_ = engine::FetchStatus::Failure;
    } else if (ParseDocument(text, values_.fetched)) {
        values_.hasFetched = true;
        status_ = engine::FetchStatus::Success;
    } else {
        status_ = engine::FetchStatus::Failure;
    }
    // Runs before FetchAsync returns, with status_ already set for the callback to read.
    if (done) done();
}

}  // namespace platform
