// The advertisement adapter over the ad-mediation network
// (engine::PlatformServices::Get().adMediation()): starts it with the app key from the tuning
// values, keeps one banner at a fixed edge, reloads interstitials by itself, and turns each network
// callback into one "[IronSource] ..." log line and an AdsServices slot.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "vsdk/ads/BannerPosition.h"
#include "vsdk/ads/IAdvertisement.h"

namespace vsdk {

class IronSourceAds : public IAdvertisement {
public:
    IronSourceAds() = default;
    ~IronSourceAds() override;
    IronSourceAds(const IronSourceAds&) = delete;
    IronSourceAds& operator=(const IronSourceAds&) = delete;

    bool UseBanner() const override { return _useBanner; }
    void Init() override;
    void InitBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void InitInterstitial() override;
    bool IsInterstitialReady() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void InitRewardedVideo() override;
    bool IsRewardedVideoReady() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;
    void InitMeasureAdRevenue() override {}
    void OnPause(bool pause) override;
    void OnDestroy() override;

    BannerPosition position() const { return _position; }
    // Network subscriptions currently held (12 once banner, interstitial and rewarded are set up).
    size_t subscriptionCount() const { return _subscriptions.size(); }

private:
    void LoadBannerAtPosition();
    void OnBannerLoadFailed();
    template <class Ev, class Fn>
    void Subscribe(Ev& event, Fn handler);

    bool _useBanner = false;
    BannerPosition _position = BannerPosition::Top;
    // Each removes one handler from the network it was added to.
    std::vector<std::function<void()>> _subscriptions;
    unsigned _platformGeneration = 0;
};

}  // namespace vsdk
