// Small shared helpers of the kit: cleaning a free-text placement name into an analytics-safe
// one, and the paths of the kit's configuration documents under the app's data folder.
#pragma once

#include <string>

namespace vsdk {

class VSDKServices {
public:
    // Empty → "not_specified"; lower-cased; trimmed; spaces → "_"; any other non-word character
    // → "invalid_name". Only-space input ends up empty.
    static std::string ValidateEventName(const std::string& eventName);
    // True when str holds the space character (code 32); tabs and other white space do not count.
    static bool IsContainWhiteSpace(const std::string& str);

    // Built from the data folder at each call (it is known only once the app has started).
    static std::string APPS_FLYER_CONFIG_PATH();
    static std::string IRON_SOURCE_CONFIG_PATH();
    static std::string MAX_CONFIG_PATH();
};

}  // namespace vsdk
