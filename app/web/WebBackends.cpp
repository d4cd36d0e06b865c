// The browser's backends: the page's local storage for preferences, the notification schedule and
// the analytics events; the browser's fetch for remote configuration; the console for the log;
// the resources from the preloaded package.
#include <emscripten.h>

#include "app/Backends.h"
#include "engine/log/Log.h"
#include "platform/web/BrowserHaptics.h"
#include "platform/web/BrowserRemoteConfig.h"
#include "platform/web/BrowserSaveOwner.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/BrowserUploadTransport.h"
#include "platform/web/SaveFirstStorage.h"
#include "platform/web/StorageAnalytics.h"
#include "platform/web/StorageNotifications.h"
#include "platform/web/StoragePrefsBackend.h"
#include "platform/web/StorageQueueStore.h"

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

constexpr const char* kPrefsKey = "mergeboard.prefs";
constexpr const char* kEventsKey = "mergeboard.events";
constexpr const char* kNotificationsKey = "mergeboard.notifications";
constexpr const char* kUploadKey = "mergeboard.upload";

// The save first: the others make room for it, and nothing is written once another tab owns it.
platform::SaveFirstStorage& Storage() {
    static platform::BrowserStorage browser;
    static platform::SaveFirstStorage storage = [] {
        platform::SaveFirstStorage s(
            browser, kPrefsKey,
            {.owned = platform::PageOwnsSave, .notice = platform::ShowSaveNotice});
        s.AddTrimmable(kEventsKey, platform::KeepNewerHalfOfList);
        // The upload queue keeps its rows in memory too: trimmed here, they still go out.
        s.AddTrimmable(kUploadKey, platform::KeepNewerHalfOfList);
        s.AddTrimmable(kNotificationsKey, platform::StorageNotifications::KeepEarlierHalf);
        return s;
    }();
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
    return "";  // the page ships the documents once, built into the program
}

std::unique_ptr<engine::PrefsBackend> MakePrefsBackend(const std::string&) {
    auto backend = std::make_unique<platform::StoragePrefsBackend>(Storage(), kPrefsKey);
    backend->SetOnChangedElsewhere(platform::SaveTakenElsewhere);
    return backend;
}

std::unique_ptr<engine::ILocalNotifications> MakeNotifications(const std::string&) {
    return std::make_unique<platform::StorageNotifications>(Storage(), kNotificationsKey);
}

std::unique_ptr<platform::JsonLinesAnalytics> MakeAnalytics(const std::string&) {
    return std::make_unique<platform::StorageAnalytics>(Storage(), kEventsKey);
}

std::unique_ptr<engine::IRemoteConfigService> MakeRemoteConfig(const std::string& address,
                                                               int timeoutMs) {
    return std::make_unique<platform::BrowserRemoteConfig>(address, timeoutMs);
}

const char* PlatformName() {
    return "web";
}

std::unique_ptr<platform::EventUploader> MakeUploader(
    const std::string&, platform::UploadTarget target,
    std::function<platform::UploadConsent()> consent) {
    platform::UploadLimits limits;
    limits.maxLeavingBytes = 60 * 1024;  // a keepalive request carries 64 KiB at most
    return std::make_unique<platform::EventUploader>(
        std::make_unique<platform::StorageQueueStore>(Storage(), kUploadKey),
        std::make_unique<platform::BrowserUploadTransport>(std::move(target)), std::move(consent),
        limits);
}

std::unique_ptr<engine::IHaptics> MakeHaptics() {
    return std::make_unique<platform::BrowserHaptics>();
}

}  // namespace app
