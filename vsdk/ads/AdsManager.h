// The game's one entry point for advertisements: paced interstitials, rewarded videos with an
// interstitial as fallback and a reward decided one main-thread yield after the close, the
// mediation banner, the collapsible banner at the bottom, and the consent flow. Created by
// Runner::Run; it starts the networks once the remote configuration has loaded and the consent
// gate is open, and it survives scene loads.
//
//   AdsManager::Instance()->ShowRewardedAd([] { GiveUnit(); }, nullptr, lv + 1,
//                                          LevelDifficulty::Normal, "");
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/IBannerAdSdk.h"
#include "vsdk/ads/IAdvertisement.h"
#include "vsdk/ads/PersistentSingleton.h"
#include "vsdk/analytics/LevelDifficulty.h"

namespace vsdk {

class AdsManager : public PersistentSingleton<AdsManager> {
public:
    using Callback = std::function<void()>;

    static constexpr const char* RewardedAdType = "rewarded_video";
    static constexpr const char* InterstitialAdType = "interstitial";
    static constexpr const char* BannerAdType = "banner";

    // The callbacks of the last advertisement shown; either may be empty.
    Callback OnReward;
    Callback OnFail;
    // Game time from which the time condition of the pacing holds.
    float nextAdsTime = 0;
    // Interstitial requests since the last pacing reset.
    int nextGameCount = 0;

    // Starts the start-up sequence (subscribed to the remote configuration's loaded event).
    void Init();

    void RequestInterstitialAd(Callback onReward, Callback onFail, int level,
                               LevelDifficulty difficulty, const std::string& where);
    void ShowInterstitialAd(Callback onReward, Callback onFail, int level,
                            LevelDifficulty difficulty, const std::string& where);
    void ShowRewardedAd(Callback onReward, Callback onFail, int level, LevelDifficulty difficulty,
                        const std::string& where);
    bool IsInterstitialAdReady();
    bool IsRewardedAdReady();
    // Pacing reset: 0 before the first interstitial, 1 after an interstitial, else after a
    // rewarded video.
    void SetNextAdsTime(int opt);

    void ShowBanner();
    void HideBanner();
    void CreateBannerView();
    void LoadCollapBanner();
    void ShowBannerCustom() { ShowBanner(); }
    void ShowInterstitialAdCustom(Callback onReward, Callback onFail, int level,
                                  LevelDifficulty difficulty, const std::string& where) {
        ShowInterstitialAd(std::move(onReward), std::move(onFail), level, difficulty, where);
    }

    // The app was paused (true) or resumed (false); the app's pause hook calls this.
    void OnApplicationPause(bool pause);

    // Read-only views for tools and tests.
    IAdvertisement* ads() const { return _ads.get(); }
    engine::IBannerView* bannerView() const { return _bannerView.get(); }
    bool isFinishWatchAds() const { return _isFinishWatchAds; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int pauseToken_ = 0;
    engine::Routine CInit();
    engine::Routine CheckReward();
    void RunConsentFlow();
    void WireEvents();

    void OnInterstitialReady();
    void OnInterstitialOpened();
    void OnInterstitialClosed();
    void OnRewardedReady();
    void OnRewardedOpened();
    void OnRewardedGranted();
    void OnRewardedClosed();

    std::unique_ptr<IAdvertisement> _ads;
    bool _isFinishWatchAds = false;
    std::unique_ptr<engine::IBannerView> _bannerView;
};

}  // namespace vsdk
