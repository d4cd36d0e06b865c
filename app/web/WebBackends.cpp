// The browser's backends: the page's local storage for preferences, the notification schedule and
// the analytics events; the browser's fetch for remote configuration; the console for the log;
// the resources from the preloaded package.
#include <emscripten.h>

#include "app/Backends.h"
#include "engine/log/Log.h"
#include "platform/web/BrowserHaptics.h"
#include "platform/web/BrowserRemoteConfig.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/StorageAnalytics.h"
#include "platform/web/StorageNotifications.h"
#include "platform/web/StoragePrefsBackend.h"

// clang-format off
EM_JS(void, mb_console, (int level, const char* text, int length), {
    var line = UTF8ToString(text, length);
    if (level == 2) console.error(line);
    else if (level == 1) console.warn(line);
    else console.log(line);
});
// clang-format on

namespace app {

namespace {

platform::BrowserStorage& Storage() {
    static platform::BrowserStorage storage;
    return storage;
}

}  // namespace

void OpenLog(const std::string&) {
    // The console shows every line at its level; nothing goes to a file nobody can read.
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        mb_console(static_cast<int>(level), text.data(), static_cast<int>(text.size()));
    });
}

std::string ResourcesRoot() {
    return "/resources";  // the preloaded package's mount
}

std::unique_ptr<engine::PrefsBackend> MakePrefsBackend(const std::string&) {
    return std::make_unique<platform::StoragePrefsBackend>(Storage(), "mergeboard.prefs");
}

std::unique_ptr<engine::ILocalNotifications> MakeNotifications(const std::string&) {
    return std::make_unique<platform::StorageNotifications>(Storage(), "mergeboard.notifications");
}

std::unique_ptr<platform::JsonLinesAnalytics> MakeAnalytics(const std::string&) {
    return std::make_unique<platform::StorageAnalytics>(Storage(), "mergeboard.events");
}

std::unique_ptr<engine::IRemoteConfigService> MakeRemoteConfig(const std::string& address,
                                                               int timeoutMs) {
    return std::make_unique<platform::BrowserRemoteConfig>(address, timeoutMs);
}

std::unique_ptr<engine::IHaptics> MakeHaptics() {
    return std::make_unique<platform::BrowserHaptics>();
}

}  // namespace app
