// File-backed remote configuration.
#include "platform/FileRemoteConfig.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/json/Record.h"
#include "engine/log/Log.h"

namespace platform {

namespace {

using Json = engine::json::Json;

// Builds the document as usual but keeps each decimal number's text as written ("2.50").
struct RawNumberDom : nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    using Base::Base;
    bool number_float(double /*value*/, const std::string& text) {
        std::string copy = text;
        return Base::string(copy);
    }
};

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
    RawNumberDom dom(doc, false);
    if (!Json::sax_parse(text, &dom, nlohmann::detail::input_format_t::json, false) ||
        dom.is_errored() || !doc.is_object()) {
        engine::Log::Error("remote config file: not a JSON object of key -> value");
        return false;
    }
    auto entries = doc.find("entries");
    const Json& map = (entries != doc.end() && entries->is_object()) ? *entries : doc;
    out.clear();
    for (auto it = map.begin(); it != map.end(); ++it) out.emplace_back(it.key(), ValueText(*it));
    return true;
}

void FileRemoteConfig::FetchAsync(Done done) {
    std::ifstream in(path_);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        engine::Log::Error("remote config file: cannot read " + path_);
        status_ = engine::FetchStatus::Failure;
    } else if (ParseDocument(text.str(), values_.fetched)) {
        values_.hasFetched = true;
        status_ = engine::FetchStatus::Success;
    } else {
        status_ = engine::FetchStatus::Failure;
    }
    if (done) done();
}

void FileRemoteConfig::ActivateAsync(Done done) {
    values_.Activate();
    if (done) done();
}

std::vector<std::string> FileRemoteConfig::Keys() const {
    return values_.Keys();
}

bool FileRemoteConfig::GetString(const std::string& key, std::string& out) const {
    return values_.GetString(key, out);
}

bool FileRemoteConfig::GetDouble(const std::string& key, double& out) const {
    return values_.GetDouble(key, out);
}

bool FileRemoteConfig::GetInt64(const std::string& key, int64_t& out) const {
    return values_.GetInt64(key, out);
}

}  // namespace platform
