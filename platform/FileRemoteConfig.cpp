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

template <class T>
bool ParseAll(const std::string& text, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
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
    } else if (ParseDocument(text.str(), fetched_)) {
        hasFetched_ = true;
        status_ = engine::FetchStatus::Success;
    } else {
        status_ = engine::FetchStatus::Failure;
    }
    if (done) done();
}

void FileRemoteConfig::ActivateAsync(Done done) {
    if (hasFetched_) active_ = fetched_;
    if (done) done();
}

std::vector<std::string> FileRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(active_.size());
    for (const auto& [key, value] : active_) keys.push_back(key);
    return keys;
}

const std::string* FileRemoteConfig::Find(const std::string& key) const {
    for (const auto& [k, v] : active_)
        if (k == key) return &v;
    return nullptr;
}

bool FileRemoteConfig::GetString(const std::string& key, std::string& out) const {
    const std::string* v = Find(key);
    if (!v) return false;
    out = *v;
    return true;
}

bool FileRemoteConfig::GetDouble(const std::string& key, double& out) const {
    const std::string* v = Find(key);
    return v && ParseAll(*v, out);
}

bool FileRemoteConfig::GetInt64(const std::string& key, int64_t& out) const {
    const std::string* v = Find(key);
    return v && ParseAll(*v, out);
}

}  // namespace platform
