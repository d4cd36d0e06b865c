// The outside services the service kit talks to, one of each, set by the app at start-up.
// Until one is set (or after Reset) a do-nothing stand-in answers: nothing loads, nothing is
// ready, no callback ever arrives, so the kit runs safely with no network at all.
//
//   engine::KitPlatform::SetAdMediation(std::make_unique<platform::LocalAdNetwork>());
//   engine::KitPlatform::adMediation().LoadInterstitial();
#pragma once

#include <memory>

#include "engine/platform/IAdMediationSdk.h"
#include "engine/platform/IAttributionAnalytics.h"
#include "engine/platform/IBannerAdSdk.h"
#include "engine/platform/IConsentSdk.h"

namespace engine {

class KitPlatform {
public:
    static IAdMediationSdk& adMediation();
    static IBannerAdSdk& bannerAds();
    static IConsentSdk& consent();
    static IAttributionAnalytics& attribution();

    // Null puts the do-nothing stand-in back. Set these before the kit starts: a service that is
    // replaced drops the subscriptions made on it.
    static void SetAdMediation(std::unique_ptr<IAdMediationSdk> sdk);
    static void SetBannerAds(std::unique_ptr<IBannerAdSdk> sdk);
    static void SetConsent(std::unique_ptr<IConsentSdk> sdk);
    static void SetAttribution(std::unique_ptr<IAttributionAnalytics> sdk);
    // Every service back to its stand-in.
    static void Reset();

    // Grows on every Set or Reset, so a user can tell whether the service it subscribed to is
    // still the one in place before it touches it again.
    static unsigned generation();
};

}  // namespace engine
