// What the service kit needs from the game, as replaceable hooks: tuning values, the saved level,
// the consent gate, the HUD's "no ad available" notice, the remote configuration's loaded event,
// the app version and the data folder. Every hook has a safe default, so the kit runs (and is
// tested) without the game; the app assigns the real ones at start-up.
//
//   vsdk::KitHooks::Current().savedLevel = [] { return game::GlobalConfig::GetLv(); };
//   float d = vsdk::KitHooks::RemoteFloat("Ad_DelayBetweenFS", 30);
#pragma once

#include <functional>
#include <string>

namespace vsdk {

struct KitHooks {
    // A tuning value by its remote key; `fallback` when the game has none.
    std::function<float(const std::string& name, float fallback)> remoteFloat;
    std::function<int(const std::string& name, int fallback)> remoteInt;
    std::function<std::string(const std::string& name, const std::string& fallback)> remoteString;
    // The saved, 0-based level (default 0).
    std::function<int()> savedLevel;
    // The gate the ads wait for before they start (default open).
    std::function<bool()> consentGateOpen;
    // Stops and replays the HUD's notice that no advertisement is available (default nothing).
    std::function<void()> restartAdsNotAvailableNotice;
    // Runs the handler when the remote configuration has loaded. The default keeps it for
    // FireRemoteLoaded.
    std::function<void(std::function<void()>)> subscribeOnRemoteLoaded;
    // The app's version text (default "1.0.0") and its data folder (default ".").
    std::function<std::string()> appVersion;
    std::function<std::string()> dataPath;

    // The hooks in use; assign members to wire the game in.
    static KitHooks& Current();
    // Every hook back to its default; handlers kept by the default subscription are dropped.
    static void Reset();
    // Raises the handlers kept by the default subscribeOnRemoteLoaded, in the order added.
    static void FireRemoteLoaded();

    // Calls through the current hook, or its default when the hook is empty.
    static float RemoteFloat(const std::string& name, float fallback);
    static int RemoteInt(const std::string& name, int fallback);
    static std::string RemoteString(const std::string& name, const std::string& fallback);
    static int SavedLevel();
    static bool ConsentGateOpen();
    static void RestartAdsNotAvailableNotice();
    static void SubscribeOnRemoteLoaded(std::function<void()> handler);
    static std::string AppVersion();
    static std::string DataPath();
};

}  // namespace vsdk
