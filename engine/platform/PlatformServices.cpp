// The one registry of outside services and the do-nothing stand-ins of the kit's.
#include "engine/platform/PlatformServices.h"

namespace engine {

namespace {

// Holds one process-wide set of outside services and gives each slot a working object from the
// start, so callers need no null checks. The ad, banner, consent and attribution interfaces are
// pure virtual, so the inert classes here fill their slots until a setter installs a real one.
// Each setter goes through Replace, which swaps the object and raises generation_. The remaining
// services start as plain instances of their own base classes, whose default methods already
// answer, and are put back without touching generation_.
class NullAdMediationSdk : public IAdMediationSdk {
public:
    void SetConsent(bool) override {}
    void SetMetaData(const std::string&, const std::string&) override {}
    void ShouldTrackNetworkState(bool) override {}
    void Init(const std::string&) override {}
    void ValidateIntegration() override {}
    void LoadBanner(MediationBannerSize, MediationBannerEdge) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo() override {}
    void OnApplicationPause(bool) override {}
};

class NullBannerView : public IBannerView {
public:
    void LoadAd(const BannerAdRequest&) override {}
    void Destroy() override {}
};

class NullBannerAdSdk : public IBannerAdSdk {
public:
    // The completion callback is dropped, not run, so a caller must not block its own progress on
    // it.
    void Initialize(std::function<void()>) override {}
    std::unique_ptr<IBannerView> CreateBannerView(const std::string&, BannerViewSize,
                                                  BannerViewPosition) override {
        // A real object even here, because the interface promises a view that is never null.
        return std::make_unique<NullBannerView>();
    }
};

class NullConsentSdk : public IConsentSdk {
public:
    // Neither consent call reports success or an error: `Done` is discarded, and CanRequestAds
    // stays false.
    void RequestConsentInfoUpdate(Done) override {}
    void LoadAndShowConsentFormIfRequired(Done) override {}
    bool CanRequestAds() override { return false; }
};

class NullAttributionAnalytics : public IAttributionAnalytics {
public:
    void SendEvent(const std::string&, const std::optional<AttributionValues>&) override {}
};

// `Null` is named by the caller, while `T` is deduced from the slot.
template <class Null, class T>
void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> sdk, unsigned& generation) {
    // The old service goes only after the new one is in place, so its destructor sees a
    // consistent holder.
    std::unique_ptr<T> old = std::move(slot);
    slot = sdk ? std::move(sdk) : std::make_unique<Null>();
    ++generation;
    old.reset();
}

}  // namespace

PlatformServices& PlatformServices::Get() {
    static PlatformServices services;
    return services;
}

PlatformServices::PlatformServices()
    : adMediation_(std::make_unique<NullAdMediationSdk>()),
      bannerAds_(std::make_unique<NullBannerAdSdk>()),
      consent_(std::make_unique<NullConsentSdk>()),
      attribution_(std::make_unique<NullAttributionAnalytics>()) {
    ResetEngineServices();
}

void PlatformServices::ResetEngineServices() {
    notifications = std::make_unique<ILocalNotifications>();
    analytics = std::make_unique<IProductAnalytics>();
    remoteConfig = std::make_unique<IRemoteConfigService>();
    appServices = std::make_unique<IAppServicesCore>();
    inAppReview = std::make_unique<IInAppReview>();
    haptics = std::make_unique<IHaptics>();
    // Assigned in place, so version returns to "1.0.0" and the deployment values are emptied until
    // the app fills them again.
    application = Application{};
}

void PlatformServices::SetAdMediation(std::unique_ptr<IAdMediationSdk> sdk) {
    Replace<NullAdMediationSdk>(adMediation_, std::move(sdk), generation_);
}
void PlatformServices::SetBannerAds(std::unique_ptr<IBannerAdSdk> sdk) {
    Replace<NullBannerAdSdk>(bannerAds_, std::move(sdk), generation_);
}
void PlatformServices::SetConsent(std::unique_ptr<IConsentSdk> sdk) {
    Replace<NullConsentSdk>(consent_, std::move(sdk), generation_);
}
void PlatformServices::SetAttribution(std::unique_ptr<IAttributionAnalytics> sdk) {
    Replace<NullAttributionAnalytics>(attribution_, std::move(sdk), generation_);
}

// Four separate replacements, so generation_ goes up by four, say from 3 to 7. While the old
// mediation service is being destroyed, the other three slots still hold their earlier services.
void PlatformServices::ResetKitServices() {
    SetAdMediation(nullptr);
    SetBannerAds(nullptr);
    SetConsent(nullptr);
    SetAttribution(nullptr);
}

}  // namespace engine
