// The settings file: any document leaves settings within their ranges.
#include <cmath>

#include "platform/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

// The checks run for every input, malformed text included, so the ranges must hold even when the
// document gives nothing usable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Settings s;
    platform::Settings::ApplyDocument(std::string(fuzz::Text(data, size)), s);
    fuzz::Require(s.remote_config_timeout_ms >= 1, "a timeout in range");
    fuzz::Require(std::isfinite(s.ads_fill) && s.ads_fill >= 0 && s.ads_fill <= 1, "fill in 0..1");
    // Infinity would pass the lower bound alone, so isfinite is what keeps it out; neither
    // duration has an upper limit here.
    fuzz::Require(std::isfinite(s.ads_load_seconds) && s.ads_load_seconds >= 0, "load seconds");
    fuzz::Require(std::isfinite(s.ads_length_seconds) && s.ads_length_seconds >= 0, "length");
    return 0;
}
