// The platform's backends for the app's start-up: where the log, the preferences, the
// notification schedule and the analytics events are kept, where the resources are, and how the
// remote configuration is fetched, and whether the page's ad network is used. NativeBackends.cpp
// serves the desktop, web/WebBackends.cpp and web/PageAds.cpp the browser; the build compiles
// one side.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/IHaptics.h"
#include "engine/platform/ILocalNotifications.h"
#include "engine/platform/IRemoteConfigService.h"
#include "engine/prefs/PrefsBackend.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/upload/EventUploader.h"

namespace platform {
struct Settings;
}

namespace app {

class App;

void OpenLog(const std::string& dataDir);
std::string ResourcesRoot();
std::unique_ptr<engine::PrefsBackend> MakePrefsBackend(const std::string& dataDir);
std::unique_ptr<engine::ILocalNotifications> MakeNotifications(const std::string& dataDir);
std::unique_ptr<platform::JsonLinesAnalytics> MakeAnalytics(const std::string& dataDir);
std::unique_ptr<engine::IRemoteConfigService> MakeRemoteConfig(const std::string& address,
                                                               int timeoutMs);
// The web's game-ads placement API as the ad network and banner, when the settings name a
// publisher (web_ads_client) and --ads does not pick the local network. False where there is
// no page (the desktop), or when it does not apply.
bool InstallPageAds(App& app, const platform::Settings& settings, const std::string& adsOption);

// "desktop" or "web", the events' platform.
const char* PlatformName();
// The event upload: its queue kept where the platform keeps things, its transport.
std::unique_ptr<platform::EventUploader> MakeUploader(
    const std::string& dataDir, platform::UploadTarget target,
    std::function<platform::UploadConsent()> consent);

// The vibration motor, where the platform has one (a browser's navigator.vibrate).
std::unique_ptr<engine::IHaptics> MakeHaptics();

}  // namespace app
