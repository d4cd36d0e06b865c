// Every outside service the game and the service kit call, one of each, in one registry.
// Each starts as a do-nothing default; the app installs the local implementations.
//
//   Engine::Get().platform().analytics->LogEvent("level_start", {});
//   engine::PlatformServices::Get().SetAdMediation(std::make_unique<platform::LocalAdNetwork>());
//   engine::PlatformServices::Get().adMediation().LoadInterstitial();
//
// The game's services (notifications, analytics, remote configuration, app services, review,
// the application) live as long as the Engine: each Engine starts with the defaults and puts
// them back when it goes. The kit's (ad mediation, banner ads, consent, attribution) outlive
// engines, as the kit's own singletons do: they stay until replaced or ResetKitServices.
// A null remoteConfig means the app has no remote-configuration service.
#pragma once

#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/IAdMediationSdk.h"
#include "engine/platform/IAppServicesCore.h"
#include "engine/platform/IAttributionAnalytics.h"
#include "engine/platform/IBannerAdSdk.h"
#include "engine/platform/IConsentSdk.h"
#include "engine/platform/IHaptics.h"
#include "engine/platform/IInAppReview.h"
#include "engine/platform/ILocalNotifications.h"
#include "engine/platform/IProductAnalytics.h"
#include "engine/platform/IRemoteConfigService.h"

namespace engine {

class PlatformServices {
public:
    static PlatformServices& Get();

    std::unique_ptr<ILocalNotifications> notifications;
    std::unique_ptr<IProductAnalytics> analytics;
    std::unique_ptr<IRemoteConfigService> remoteConfig;
    std::unique_ptr<IAppServicesCore> appServices;
    std::unique_ptr<IInAppReview> inAppReview;
    std::unique_ptr<IHaptics> haptics;
    Application application;
    // The game's services back to their defaults (the Engine does this as it starts and goes).
    void ResetEngineServices();

    IAdMediationSdk& adMediation() { return *adMediation_; }
    IBannerAdSdk& bannerAds() { return *bannerAds_; }
    IConsentSdk& consent() { return *consent_; }
    IAttributionAnalytics& attribution() { return *attribution_; }
    // Null puts the do-nothing stand-in back: nothing loads, nothing is ready, no callback ever
    // arrives. Set these before the kit starts: a service that is replaced drops the
    // subscriptions made on it.
    void SetAdMediation(std::unique_ptr<IAdMediationSdk> sdk);
    void SetBannerAds(std::unique_ptr<IBannerAdSdk> sdk);
    void SetConsent(std::unique_ptr<IConsentSdk> sdk);
    void SetAttribution(std::unique_ptr<IAttributionAnalytics> sdk);
    // Every kit service back to its stand-in.
    void ResetKitServices();
    // Grows on every change of a kit service, so a user can tell whether the service it
    // subscribed to is still the one in place before it touches it again.
    unsigned generation() const { return generation_; }

    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

private:
    PlatformServices();

    std::unique_ptr<IAdMediationSdk> adMediation_;
    std::unique_ptr<IBannerAdSdk> bannerAds_;
    std::unique_ptr<IConsentSdk> consent_;
    std::unique_ptr<IAttributionAnalytics> attribution_;
    unsigned generation_ = 0;
};

}  // namespace engine
