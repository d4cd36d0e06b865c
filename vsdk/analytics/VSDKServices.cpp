// Placement-name cleaning and the configuration paths.
#include "vsdk/analytics/VSDKServices.h"

#include <locale.h>
#include <clocale>
#include <cwctype>

#include "engine/text/Unicode.h"
#include "vsdk/KitHooks.h"

namespace vsdk {

namespace {

char32_t ToLower(char32_t c) {
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // Beyond ASCII, the C.UTF-8 locale's table, when the system has it.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8 || c > 0x10FFFF) return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
}

// White space as the trimming of placement names counts it: the Unicode separators and the
// control characters tab to carriage return, U+0085.
bool IsTrimSpace(char32_t c) {
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680) return true;
    if (c >= 0x2000 && c <= 0x200A) return true;
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string VSDKServices::ValidateEventName(const std::string& eventName) {
    std::string name = eventName.empty() ? std::string("not_specified") : eventName;

    std::u32string cps = engine::DecodeUtf8(name);
    for (char32_t& c : cps) c = ToLower(c);
    size_t begin = 0, end = cps.size();
    while (begin < end && IsTrimSpace(cps[begin])) ++begin;
    while (end > begin && IsTrimSpace(cps[end - 1])) --end;

    std::string text;
    for (size_t i = begin; i < end; ++i) engine::AppendUtf8(text, cps[i]);

    if (IsContainWhiteSpace(text))
        for (char& ch : text)
            if (ch == ' ') ch = '_';

    if (engine::ReplaceNonWord(text, "") != text) return "invalid_name";
    return text;
}

bool VSDKServices::IsContainWhiteSpace(const std::string& str) {
    return engine::ContainsOrdinal(str, " ");
}

std::string VSDKServices::APPS_FLYER_CONFIG_PATH() {
    return KitHooks::DataPath() + "/1_VSDK/Resources/appsflyer_conf.json";
}

std::string VSDKServices::IRON_SOURCE_CONFIG_PATH() {
    return KitHooks::DataPath() + "/1_VSDK/Resources/ironsource_conf.json";
}

std::string VSDKServices::MAX_CONFIG_PATH() {
    return KitHooks::DataPath() + "/1_VSDK/Resources/max_conf.json";
}

}  // namespace vsdk
