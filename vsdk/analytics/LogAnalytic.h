// The one door for advertisement analytics. Each call makes the backend on first use (an
// AppsFlyerLogAnalytic, kept until the app quits), cleans the placement name of the two show
// events, and forwards to the backend's Send... operation of the same name.
#pragma once

#include <memory>
#include <string>

#include "vsdk/analytics/ILogAnalytic.h"
#include "vsdk/analytics/LevelDifficulty.h"

namespace vsdk {

class LogAnalytic {
public:
    static void LogInterstitialAdCallEvent();
    static void LogInterstitialAdApiCalledEvent();
    static void LogInterstitialAdDisplayedEvent();
    static void LogRewardedAdCallEvent();
    static void LogRewardedAdApiCalledEvent();
    static void LogRewardedAdDisplayedEvent();
    static void LogRewardedAdCompleteEvent();
    static void LogAdShowMinorCustomEvent(const std::string& adType, const std::string& where);
    static void LogAdShowCustomEvent(const std::string& adType, int level,
                                     LevelDifficulty difficulty, const std::string& where);
    static void LogAdOpenCustomEvent(const std::string& adType);
    static void LogAdCompleteCustomEvent(const std::string& adType);

    static void InitAnalyticIfNeeded();
    // The backend in use; null before the first event.
    static ILogAnalytic* analytic() { return _analytic.get(); }
    // Drops the backend, as a fresh app start would (tests).
    static void Reset() { _analytic.reset(); }

private:
    static std::unique_ptr<ILogAnalytic> _analytic;
};

}  // namespace vsdk
