// The ad-mediation network on the web: interstitials and rewarded videos of the web's game-ads
// placement API through the AdBreakBridge, behind the same interface as the local network. Every
// callback reaches the game on a later frame; only holding the game (pause and mute) happens
// inside the page's call. The mediation banner has no place on the web: its strip stays empty.
//
//   auto api = std::make_shared<platform::BrowserAdPlacement>();
//   engine::PlatformServices::Get().SetAdMediation(
//       std::make_unique<platform::webads::WebAdNetwork>(api, settings));
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/IAdMediationSdk.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/web/ads/AdBreakBridge.h"

namespace platform::webads {

struct WebAdsSettings {
    std::string client;      // the publisher id (web_ads_client); deployment data, never logged
    std::string scriptUrl;   // where the network's script is loaded from
    bool test = false;       // the API's test mode
    std::string bannerSlot;  // the display ad unit of the bottom strip; empty: no banner
    BridgeTiming timing;
    // Read every frame: the game's sound switch, the player's answer to the data question, and
    // (once, when the network starts) the remote interstitial interval in seconds.
    std::function<bool()> soundOn;
    std::function<bool()> personalised;
    std::function<float()> interstitialInterval;
    // Pause and mute the game (true) or let it go on (false), at once.
    std::function<void(bool)> hold;
};

class WebAdNetwork : public engine::IAdMediationSdk {
public:
    WebAdNetwork(std::shared_ptr<AdPlacementApi> api, WebAdsSettings settings);
    ~WebAdNetwork() override;

    void SetConsent(bool consent) override { consent_ = consent; }
    void SetMetaData(const std::string&, const std::string&) override {}
    void ShouldTrackNetworkState(bool) override {}
    // Loads the script; the app key is the mediation's and means nothing here.
    void Init(const std::string& appKey) override;
    void ValidateIntegration() override {}
    void LoadBanner(engine::MediationBannerSize, engine::MediationBannerEdge) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return bridge_.InterstitialReady(); }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return bridge_.RewardReady(); }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    const AdBreakBridge& bridge() const { return bridge_; }
    bool started() const { return started_; }
    bool consent() const { return consent_; }
    bool paused() const { return paused_; }

private:
    BridgeOutputs Outputs();
    void EachFrame();
    void Later(std::function<void()> fn) { queue_.Post(0, std::move(fn)); }

    std::shared_ptr<AdPlacementApi> api_;
    WebAdsSettings settings_;
    MainThreadQueue queue_{"[WebAdNetwork]"};
    AdBreakBridge bridge_;
    bool started_ = false;
    bool consent_ = false;
    bool paused_ = false;
    bool interstitialWanted_ = false;
};

}  // namespace platform::webads
