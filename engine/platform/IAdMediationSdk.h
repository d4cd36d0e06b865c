// The ad-mediation network as the game sees it: consent and set-up, one banner, interstitials and
// rewarded videos, and callbacks the network raises on the main thread. The callbacks are events
// so an adapter can subscribe and later remove exactly its own handlers.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class MediationBannerSize { Smart };
enum class MediationBannerEdge { Top, Bottom };

// Raised by the network on the main thread, never inside the call that caused them. The text
// arguments (errors, placement) are informative only.
struct AdMediationCallbacks {
    Event<const std::string&> bannerLoadFailed;
    Event<> interstitialOpened;
    Event<const std::string&> interstitialLoadFailed;
    Event<const std::string&> interstitialShowFailed;
    Event<> interstitialClosed;
    Event<> interstitialReady;
    Event<> rewardedOpened;
    Event<> rewardedClosed;
    Event<> rewardedReady;
    Event<const std::string&> rewardedLoadFailed;
    Event<const std::string&> rewardedGranted;  // the placement the reward belongs to
    Event<bool> rewardedAvailable;
};

class IAdMediationSdk {
public:
    virtual ~IAdMediationSdk() = default;

    virtual void SetConsent(bool consent) = 0;
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    // The app key is deployment data: implementations must never log it.
    virtual void Init(const std::string& appKey) = 0;
    virtual void ValidateIntegration() = 0;

    virtual void LoadBanner(MediationBannerSize size, MediationBannerEdge edge) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    // Rewarded videos are loaded by the network itself.
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    AdMediationCallbacks callbacks;
};

}  // namespace engine
