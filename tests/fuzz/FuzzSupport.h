// Shared by the fuzz targets: quiet logs, and a way to stop with a report when a property the
// game relies on does not hold (libFuzzer then keeps the input as a crash).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Logs go nowhere: a fuzzer runs millions of inputs, most of them logged as bad.
inline void QuietLogs() {
    engine::Log::SetQuiet(true);
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void Require(bool ok, const char* what) {
    if (!ok) Fail(what);
}

}  // namespace fuzz
