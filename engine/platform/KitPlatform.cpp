// The do-nothing stand-ins and the holder of the kit's outside services.
#include "engine/platform/KitPlatform.h"

namespace engine {

namespace {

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
    // The completion function is dropped without being called, so work that waits for it does not
    // start.
    void Initialize(std::function<void()>) override {}
    std::unique_ptr<IBannerView> CreateBannerView(const std::string&, BannerViewSize,
                                                  BannerViewPosition) override {
        return std::make_unique<NullBannerView>();
    }
};

class NullConsentSdk : public IConsentSdk {
public:
    // Neither consent step calls Done, not even with an error; a caller that chains the form after
    // the update stops here.
    void RequestConsentInfoUpdate(Done) override {}
    void LoadAndShowConsentFormIfRequired(Done) override {}
    bool CanRequestAds() override { return false; }
};

class NullAttributionAnalytics : public IAttributionAnalytics {
public:
    void SendEvent(const std::string&, const std::optional<AttributionValues>&) override {}
};

struct Services {
    std::unique_ptr<IAdMediationSdk> adMediation = std::make_unique<NullAdMediationSdk>();
    std::unique_ptr<IBannerAdSdk> bannerAds = std::make_unique<NullBannerAdSdk>();
    std::unique_ptr<IConsentSdk> consent = std::make_unique<NullConsentSdk>();
    std::unique_ptr<IAttributionAnalytics> attribution =
        std::make_unique<NullAttributionAnalytics>();
    // One count for all four slots: a change to any of them also alters the number seen by users
    // of the other three.
    unsigned generation = 0;
};

Services& S() {
    static Services services;
    return services;
}

// Null is named by the caller because it cannot be deduced; T follows from the slot. The slot must
// be a member of the object S() returns, as that object's counter is the one raised.
template <class Null, class T>
void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> sdk) {
    // The old service goes only after the new one is in place, so its destructor sees a
    // consistent holder.
    std::unique_ptr<T> old = std::move(slot);
    slot = sdk ? std::move(sdk) : std::make_unique<Null>();
    // Counted before the old service is destroyed, so code run by its destructor already reads the
    // new number.
    ++S().generation;
    old.reset();
}

}  // namespace

IAdMediationSdk& KitPlatform::adMediation() {
    return *S().adMediation;
}
IBannerAdSdk& KitPlatform::bannerAds() {
    return *S().bannerAds;
}
IConsentSdk& KitPlatform::consent() {
    return *S().consent;
}
IAttributionAnalytics& KitPlatform::attribution() {
    return *S().attribution;
}

void KitPlatform::SetAdMediation(std::unique_ptr<IAdMediationSdk> sdk) {
    Replace<NullAdMediationSdk>(S().adMediation, std::move(sdk));
}
void KitPlatform::SetBannerAds(std::unique_ptr<IBannerAdSdk> sdk) {
    Replace<NullBannerAdSdk>(S().bannerAds, std::move(sdk));
}
void KitPlatform::SetConsent(std::unique_ptr<IConsentSdk> sdk) {
    Replace<NullConsentSdk>(S().consent, std::move(sdk));
}
void KitPlatform::SetAttribution(std::unique_ptr<IAttributionAnalytics> sdk) {
    Replace<NullAttributionAnalytics>(S().attribution, std::move(sdk));
}

void KitPlatform::Reset() {
    SetAdMediation(nullptr);
    SetBannerAds(nullptr);
    SetConsent(nullptr);
    SetAttribution(nullptr);
}

unsigned KitPlatform::generation() {
    return S().generation;
}

}  // namespace engine
