// The ads manager's view of an advertisement network: banner, interstitials, rewarded videos.
#pragma once

namespace vsdk {

// Abstract set of operations through which banners, interstitials and rewarded videos are started,
// loaded, queried and shown, with the app's pause and teardown passed along; an implementation
// must override each pure one, as IronSourceAds does.
class IAdvertisement {
public:
    // Virtual, so deleting through this type runs the adapter's own teardown.
    virtual ~IAdvertisement() = default;
    virtual bool UseBanner() const = 0;
    virtual void Init() = 0;
    virtual void InitBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void InitInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void InitRewardedVideo() = 0;
    virtual bool IsRewardedVideoReady() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void InitMeasureAdRevenue() = 0;
    virtual void OnPause(bool pause) = 0;
    virtual void OnDestroy() = 0;
};

}  // namespace vsdk
