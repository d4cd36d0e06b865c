// The analytics facade's forwarding.
#include "vsdk/analytics/LogAnalytic.h"

#include "vsdk/analytics/AppsFlyerLogAnalytic.h"
#include "vsdk/analytics/VSDKServices.h"

namespace vsdk {

// Forwards advertisement events to a single backend held in this static pointer. Each Log method
// first makes sure that the backend exists, then calls the matching Send operation, so callers
// need no set-up step. The pointer is shared without a lock, so calls must not overlap on
// different threads.
std::unique_ptr<ILogAnalytic> LogAnalytic::_analytic;

// Does nothing while a backend exists. After Reset() the next event creates a new one.
void LogAnalytic::InitAnalyticIfNeeded() {
    if (!_analytic) _analytic = std::make_unique<AppsFlyerLogAnalytic>();
}

void LogAnalytic::LogInterstitialAdCallEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdCallEvent();
}

void LogAnalytic::LogInterstitialAdApiCalledEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdApiCalledEvent();
}

void LogAnalytic::LogInterstitialAdDisplayedEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdDisplayedEvent();
}

void LogAnalytic::LogRewardedAdCallEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdCallEvent();
}

void LogAnalytic::LogRewardedAdApiCalledEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdApiCalledEvent();
}

void LogAnalytic::LogRewardedAdDisplayedEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdDisplayedEvent();
}

void LogAnalytic::LogRewardedAdCompleteEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdCompleteEvent();
}

// The placement becomes part of the event name, so it is cleaned first: " Main Menu " turns into
// "main_menu", and "shop!" into "invalid_name".
void LogAnalytic::LogAdShowMinorCustomEvent(const std::string& adType, const std::string& where) {
    InitAnalyticIfNeeded();
    _analytic->SendAdShowMinorCustomEvent(adType, VSDKServices::ValidateEventName(where));
}

void LogAnalytic::LogAdShowCustomEvent(const std::string& adType, int level,
                                       LevelDifficulty difficulty, const std::string& where) {
    InitAnalyticIfNeeded();
    _analytic->SendAdShowCustomEvent(adType, level, difficulty,
                                     VSDKServices::ValidateEventName(where));
}

// The ad type is forwarded unchanged, although the backend appends it to the event name; callers
// should pass plain word characters.
void LogAnalytic::LogAdOpenCustomEvent(const std::string& adType) {
    InitAnalyticIfNeeded();
    _analytic->SendAdOpenCustomEvent(adType);
}

void LogAnalytic::LogAdCompleteCustomEvent(const std::string& adType) {
    InitAnalyticIfNeeded();
    _analytic->SendAdCompleteCustomEvent(adType);
}

}  // namespace vsdk
