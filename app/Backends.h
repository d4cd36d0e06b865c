// The platform's backends for the app's start-up: where the log, the preferences, the
// notification schedule and the analytics events are kept, where the resources are, and how the
// remote configuration is fetched. NativeBackends.cpp serves the desktop, web/WebBackends.cpp
// the browser; the build compiles one of them.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/IHaptics.h"
#include "engine/platform/ILocalNotifications.h"
#include "engine/platform/IRemoteConfigService.h"
#include "engine/prefs/PrefsBackend.h"
#include "platform/JsonLinesAnalytics.h"

namespace app {

void OpenLog(const std::string& dataDir);
std::string ResourcesRoot();
std::unique_ptr<engine::PrefsBackend> MakePrefsBackend(const std::string& dataDir);
std::unique_ptr<engine::ILocalNotifications> MakeNotifications(const std::string& dataDir);
std::unique_ptr<platform::JsonLinesAnalytics> MakeAnalytics(const std::string& dataDir);
std::unique_ptr<engine::IRemoteConfigService> MakeRemoteConfig(const std::string& address,
                                                               int timeoutMs);
// The vibration motor, where the platform has one (a browser's navigator.vibrate).
std::unique_ptr<engine::IHaptics> MakeHaptics();

}  // namespace app
