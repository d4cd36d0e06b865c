// A local stand-in for the ad-mediation network. Loads take `loadSeconds` of game time and fill
// with probability `fillRate` (the engine's random generator); rewarded videos load by themselves,
// and again after each show. Showing covers the game with a full-screen overlay whose close
// button appears once the ad has run `adSeconds`; closing a rewarded video after that grants the
// reward. Every callback arrives on a later frame, on the main thread.
//
//   auto net = std::make_unique<platform::LocalAdNetwork>(
//       platform::LocalAdNetworkSettings{.fillRate = 0.8f, .loadSeconds = 2});
//   engine::PlatformServices::Get().SetAdMediation(std::move(net));
#pragma once

#include <string>

#include "engine/platform/IAdMediationSdk.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ads/MainThreadQueue.h"

namespace platform {

struct LocalAdNetworkSettings {
    float fillRate = 1;     // 0..1: the share of loads that succeed
    float loadSeconds = 1;  // game seconds a load takes
    float adSeconds = 5;    // game seconds before an ad may be closed
    // Close each ad by itself once it may be closed, as if watched (headless runs).
    bool autoClose = false;
};

enum class LocalAdShowing { None, Interstitial, Rewarded };

class LocalAdNetwork : public engine::IAdMediationSdk {
public:
    static constexpr const char* kCloseHandler = "AdOverlay.OnClickClose";
    static constexpr int kOverlaySortingOrder = 30000;

    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    ~LocalAdNetwork() override;

    void SetConsent(bool consent) override { consent_ = consent; }
    void SetMetaData(const std::string& key, const std::string& value) override;
    void ShouldTrackNetworkState(bool track) override { trackNetworkState_ = track; }
    void Init(const std::string& appKey) override;
    void ValidateIntegration() override {}
    void LoadBanner(engine::MediationBannerSize size, engine::MediationBannerEdge edge) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitial_ == Slot::Ready; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewarded_ == Slot::Ready; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    // Ends the ad on screen: watched to the end (a rewarded video then grants its reward) or
    // skipped. Nothing happens when no ad is showing.
    void CloseNow(bool watchedToEnd);
    LocalAdShowing showing() const { return showing_; }
    // Seconds left before the ad on screen may be closed (0 when it may, or none is showing).
    float secondsLeft() const;

    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }
    bool paused() const { return paused_; }
    bool trackingNetworkState() const { return trackNetworkState_; }
    std::string metaData(const std::string& key) const;
    bool bannerVisible() const;
    // The banner strip's node while it is on screen, else null.
    engine::RectTransform* bannerStripRect() const;
    int interstitialLoads() const { return interstitialLoads_; }
    int rewardedLoads() const { return rewardedLoads_; }
    const LocalAdNetworkSettings& settings() const { return settings_; }
    void SetSettings(const LocalAdNetworkSettings& settings) { settings_ = settings; }
    // The overlay while an ad shows, else null.
    engine::GameObject* overlay() const { return overlay_.get(); }

private:
    enum class Slot { Empty, Loading, Ready };

    bool Fills() const;
    void StartRewardedLoad();
    void BeginShow(LocalAdShowing kind);
    void BuildOverlay(LocalAdShowing kind);
    void UpdateOverlay();
    void RefreshBannerStrip();

    LocalAdNetworkSettings settings_;
    MainThreadQueue queue_{"[LocalAdNetwork]"};
    bool initialized_ = false;
    bool consent_ = false;
    bool paused_ = false;
    bool trackNetworkState_ = false;
    std::vector<std::pair<std::string, std::string>> metaData_;

    Slot interstitial_ = Slot::Empty;
    Slot rewarded_ = Slot::Empty;
    int interstitialLoads_ = 0;
    int rewardedLoads_ = 0;

    LocalAdShowing showing_ = LocalAdShowing::None;
    double shownAt_ = 0;
    engine::Ref<engine::GameObject> overlay_;
    engine::Ref<engine::GameObject> closeButton_;
    engine::Ref<engine::Text> countdown_;

    bool bannerLoading_ = false;
    bool bannerLoaded_ = false;
    bool bannerHidden_ = false;
    engine::MediationBannerEdge bannerEdge_ = engine::MediationBannerEdge::Top;
    engine::Ref<engine::GameObject> bannerStrip_;
};

}  // namespace platform
