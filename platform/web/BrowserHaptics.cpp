/*
 * Passes vibration requests to the browser, with their length limited.
 */
#include "platform/web/BrowserHaptics.h"

#include <emscripten.h>

#include <algorithm>

namespace platform {

namespace {

// clang-format off
EM_JS(void, mb_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});
// clang-format on

}  // namespace

// Zero becomes 1, since `vibrate(0)` would cancel a running vibration; 5000 becomes 1000.
void BrowserHaptics::Vibrate(int milliseconds) {
    mb_vibrate(std::clamp(milliseconds, 1, 1000));
}

}  // namespace platform
