// The API's status texts, the script address check and the frequency hint.
#include "platform/web/ads/AdPlacementApi.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/HttpAddress.h"

namespace platform::webads {

namespace {

// Maps break statuses to their API texts and back through one table, and screens the script
// address and the interstitial interval before they go into the script tag.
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

}  // namespace

BreakStatus ParseBreakStatus(std::string_view text) {
    for (const auto& [name, status] : kStatuses)
        if (text == name) return status;
    return BreakStatus::Other;
}

const char* BreakStatusName(BreakStatus status) {
    for (const auto& [name, s] : kStatuses)
        if (s == status) return name;
    // Reached only for a value outside the enum, as the table has a row for each enumerator.
    return "other";
}

bool ScriptUrlAllowed(std::string_view url) {
    if (url.empty()) return false;
    // Quotes and brackets would end the attribute the page writes the address into.
    for (char c : url)
        if (c == '"' || c == '<' || c == '>') return false;
    std::string text(url);
    return CheckHttpAddress(text) == AddressVerdict::Ok || IsPageRelativeAddress(text);
}

int FrequencyHintSeconds(float intervalSeconds) {
    constexpr int kFloor = 30, kCeiling = 3600;
    // isfinite comes first because NaN fails both comparisons and would reach the cast; infinity
    // also gives 30 here, not 3600.
    if (!std::isfinite(intervalSeconds) || intervalSeconds <= kFloor) return kFloor;
    if (intervalSeconds >= kCeiling) return kCeiling;
    // Rounding up keeps the hint from being shorter than the interval: 45.2 gives 46, while 45
    // stays 45.
    return static_cast<int>(std::ceil(intervalSeconds));
}

}  // namespace platform::webads
