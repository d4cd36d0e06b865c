// The API's status texts, the script address check and the frequency hint.
#include "platform/web/ads/AdPlacementApi.h"

#include <cmath>
#include <utility>

namespace platform::webads {

namespace {

constexpr std::pair<const char*, BreakStatus> kStatuses[] = {
    {"notReady", BreakStatus::NotReady},
    {"timeout", BreakStatus::Timeout},
    {"error", BreakStatus::Error},
    {"noAdPreloaded", BreakStatus::NoAdPreloaded},
    {"frequencyCapped", BreakStatus::FrequencyCapped},
    {"ignored", BreakStatus::Ignored},
    {"other", BreakStatus::Other},
    {"dismissed", BreakStatus::Dismissed},
    {"viewed", BreakStatus::Viewed},
    {"invalid", BreakStatus::Invalid},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

BreakStatus ParseBreakStatus(std::string_view text) {
    for (const auto& [name, status] : kStatuses)
        if (text == name) return status;
    return BreakStatus::Other;
}

const char* BreakStatusName(BreakStatus status) {
    for (const auto& [name, s] : kStatuses)
        if (s == status) return name;
    return "other";
}

bool ScriptUrlAllowed(std::string_view url) {
    if (url.empty()) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\')
            return false;
    if (StartsWith(url, "https://")) return url.size() > 8;
    for (std::string_view loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                      "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (StartsWith(url, loopback)) return true;
    // A path on the page's own origin: no scheme and not the scheme-relative "//host".
    if (StartsWith(url, "//")) return false;
    size_t colon = url.find(':'), slash = url.find('/');
    return colon == std::string_view::npos || (slash != std::string_view::npos && slash < colon);
}

int FrequencyHintSeconds(float intervalSeconds) {
    constexpr int kFloor = 30, kCeiling = 3600;
    if (!std::isfinite(intervalSeconds) || intervalSeconds <= kFloor) return kFloor;
    if (intervalSeconds >= kCeiling) return kCeiling;
    return static_cast<int>(std::ceil(intervalSeconds));
}

}  // namespace platform::webads
