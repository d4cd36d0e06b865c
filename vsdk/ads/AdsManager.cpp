// The ads manager's set-up, pacing, show paths, reward decision, banners and consent flow.
#include "vsdk/ads/AdsManager.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/time/Time.h"
#include "vsdk/KitHooks.h"
#include "vsdk/ads/AdTuning.h"
#include "vsdk/ads/AdsServices.h"
#include "vsdk/ads/IronSourceAds.h"
#include "vsdk/analytics/LogAnalytic.h"

namespace vsdk {

namespace {

// A random version-4 identifier in its 36-character hyphenated form. Its own generator: the
// game's seeded one must not be disturbed by banner traffic.
std::string NewRequestId() {
    // One generator serves the whole run: it is seeded on the first call and later calls continue
    // its sequence.
    static std::mt19937_64 gen{std::random_device{}()};
    uint64_t hi = gen(), lo = gen();
    // Clears bits 12 to 15 and puts 4 there, the first digit of the third group: low bits 0xABCD
    // become 0x4BCD and print as "4bcd".
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b: 0xF123 turns into
    // 0xB123.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10xx
    // 32 hex digits, 4 hyphens and the terminating null make 37.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace

void AdsManager::Awake() {
    // Made before the subscription below, because CInit uses the adapter without checking it.
    _ads = std::make_unique<IronSourceAds>();
    // Before the singleton check, so a duplicate subscribes too; the weak reference keeps a
    // destroyed duplicate from starting anything.
    engine::Ref<AdsManager> self(this);
    KitHooks::SubscribeOnRemoteLoaded([self] {
        if (self) self->Init();
    });
    PersistentSingleton<AdsManager>::Awake();
    // The app's own pause reaches the ad network (it pauses its timers and shows).
    pauseToken_ = engine::Engine::Get().platform().application.paused.Add([self](bool pause) {
        // HasInstance is asked first because Instance() would create a manager when none is
        // registered. Only the registered instance passes the pause on.
        if (self && AdsManager::HasInstance() && AdsManager::Instance() == self.get())
            self->OnApplicationPause(pause);
    });
}

// The pause handler goes first, so no pause arrives during the teardown. The adapter shuts down
// while it still exists, and the base class then gives up the registration if this instance holds
// it.
void AdsManager::OnDestroy() {
    engine::Engine::Get().platform().application.paused.Remove(pauseToken_);
    if (_ads) _ads->OnDestroy();
    _ads.reset();
    PersistentSingleton<AdsManager>::OnDestroy();
}

void AdsManager::Init() {
    StartRoutine(CInit());
}

// Waits frame by frame until the consent gate opens, then starts the network before any ad format
// is set up on it.
engine::Routine AdsManager::CInit() {
    while (!KitHooks::ConsentGateOpen()) co_await engine::NextFrame();
    _ads->Init();
    if (_ads->UseBanner()) {
        LoadCollapBanner();
        _ads->InitBanner();
    }
    _ads->InitInterstitial();
    _ads->InitRewardedVideo();
    WireEvents();
    _ads->InitMeasureAdRevenue();
    SetNextAdsTime(1);
    // Only the value 1 runs the flow. A game without this key gets the default, which is also 1.
    if (KitHooks::RemoteInt("GoogleCMPMode", AdTuning::Defaults().GoogleCMPMode) == 1)
        RunConsentFlow();
    co_await engine::NextFrame();
}

// Each slot receives a closure with a weak reference and a member pointer, so an event that comes
// after the manager is destroyed does nothing. Assignment replaces the old handler, so wiring
// again does not make an event count twice.
void AdsManager::WireEvents() {
    engine::Ref<AdsManager> self(this);
    auto bind = [self](void (AdsManager::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    AdsServices::OnInterstitialAdReadyEvent = bind(&AdsManager::OnInterstitialReady);
    AdsServices::OnInterstitialAdOpenEvent = bind(&AdsManager::OnInterstitialOpened);
    AdsServices::OnInterstitialAdCloseEvent = bind(&AdsManager::OnInterstitialClosed);
    AdsServices::OnRewardedAdReadyEvent = bind(&AdsManager::OnRewardedReady);
    AdsServices::OnRewardedAdLoadFailedEvent = [] {};
    AdsServices::OnRewardedAdOpenEvent = bind(&AdsManager::OnRewardedOpened);
    AdsServices::OnRewardedAdRewardedEvent = bind(&AdsManager::OnRewardedGranted);
    AdsServices::OnRewardedAdCloseEvent = bind(&AdsManager::OnRewardedClosed);
}

// Two asynchronous steps in a chain: update the consent information, then show the form if one is
// required. An error in either is logged and ends the chain before the banner SDK is initialized.
// The callbacks capture nothing, so they do not depend on this manager's lifetime.
void AdsManager::RunConsentFlow() {
    engine::PlatformServices::Get().consent().RequestConsentInfoUpdate(
        [](std::optional<std::string> error) {
            if (error) {
                engine::Log::Error(*error);
                return;
            }
            engine::PlatformServices::Get().consent().LoadAndShowConsentFormIfRequired(
                [](std::optional<std::string> formError) {
                    if (formError) {
                        engine::Log::Error(*formError);
                        return;
                    }
                    // A form that finished without an error is not yet permission; the consent
                    // service has the last word.
                    if (engine::PlatformServices::Get().consent().CanRequestAds())
                        engine::PlatformServices::Get().bannerAds().Initialize(nullptr);
                });
        });
}

// --- pacing and showing ---

void AdsManager::SetNextAdsTime(int opt) {
    // Count and time restart together, so an ad that closes resets both conditions that
    // RequestInterstitialAd tests.
    nextGameCount = 0;
    const AdTuning& defaults = AdTuning::Defaults();
    // Any value other than 0 and 1 takes the delay after a rewarded video. With the defaults, a
    // video closed at time 100 gives 115, an interstitial 130.
    float d =
        opt == 0 ? KitHooks::RemoteFloat("Ad_DelayBeforeFirstFS", defaults.Ad_DelayBeforeFirstFS)
        : opt == 1
            ? KitHooks::RemoteFloat("Ad_DelayBetweenFS", defaults.Ad_DelayBetweenFS)
            : KitHooks::RemoteFloat("Ad_DelayBetweenRVAndFS", defaults.Ad_DelayBetweenRVAndFS);
    nextAdsTime = engine::Time::time() + d;
}

void AdsManager::RequestInterstitialAd(Callback onReward, Callback onFail, int level,
                                       LevelDifficulty difficulty, const std::string& where) {
    // Refused requests count too. With the default limit of 3, two requests inside the delay do
    // nothing and the third passes whatever the time. The count stays up until SetNextAdsTime, so
    // if no ad was ready the next request passes as well.
    nextGameCount++;
    bool timeOrCount =
        engine::Time::time() > nextAdsTime ||
        nextGameCount >=
            KitHooks::RemoteInt("Ad_MaxGamesBetweenFS", AdTuning::Defaults().Ad_MaxGamesBetweenFS);
    // The level is 0-based, so a player still on the first level gets no paced interstitial. When
    // a request is refused, neither callback runs.
    if (timeOrCount && KitHooks::SavedLevel() >= 1)
        ShowInterstitialAd(std::move(onReward), std::move(onFail), level, difficulty, where);
}

void AdsManager::ShowInterstitialAd(Callback onReward, Callback onFail, int level,
                                    LevelDifficulty difficulty, const std::string& where) {
    LogAnalytic::LogInterstitialAdCallEvent();
    _isFinishWatchAds = false;
    // With nothing ready this call only asks for a load. The callbacks passed in are dropped, and
    // those of the last shown ad stay in place.
    if (!IsInterstitialAdReady()) {
        if (_ads) _ads->LoadInterstitial();
        return;
    }
    // Stored before the show, so that CheckReward finds them whenever the close event comes.
    OnReward = std::move(onReward);
    OnFail = std::move(onFail);
    _ads->ShowInterstitial();
    LogAnalytic::LogAdShowMinorCustomEvent(InterstitialAdType, where);
    LogAnalytic::LogAdShowCustomEvent(InterstitialAdType, level, difficulty, where);
}

void AdsManager::ShowRewardedAd(Callback onReward, Callback onFail, int level,
                                LevelDifficulty difficulty, const std::string& where) {
    LogAnalytic::LogRewardedAdCallEvent();
    if (IsRewardedAdReady()) {
        // Cleared before the show; otherwise a true left by the previous ad would reward this one
        // unwatched.
        _isFinishWatchAds = false;
        OnReward = std::move(onReward);
        OnFail = std::move(onFail);
        _ads->ShowRewardedVideo();
        LogAnalytic::LogAdShowMinorCustomEvent(RewardedAdType, where);
        LogAnalytic::LogAdShowCustomEvent(RewardedAdType, level, difficulty, where);
        return;
    }
    // The callbacks are still intact here, since the branch above moves them only when it returns.
    // This path logs an interstitial call in addition to the rewarded one.
    if (IsInterstitialAdReady()) {
        // Stands in for the video: its close counts as watched.
        ShowInterstitialAd(std::move(onReward), std::move(onFail), level, difficulty, where);
        return;
    }
    KitHooks::RestartAdsNotAvailableNotice();
}

bool AdsManager::IsInterstitialAdReady() {
    return _ads && _ads->IsInterstitialReady();
}
bool AdsManager::IsRewardedAdReady() {
    return _ads && _ads->IsRewardedVideoReady();
}

engine::Routine AdsManager::CheckReward() {
    // The decision waits one pass of the scheduler, so a reward event that the network sends
    // just after the close still counts.
    co_await engine::Yield();
    // Runs a copy, because the callback may show another ad and so replace OnReward or OnFail
    // while it is still executing.
    Callback run = _isFinishWatchAds ? OnReward : OnFail;
    if (run) run();
}

// --- network events ---

void AdsManager::OnInterstitialReady() {
    LogAnalytic::LogInterstitialAdApiCalledEvent();
}

void AdsManager::OnInterstitialOpened() {
    LogAnalytic::LogInterstitialAdDisplayedEvent();
    LogAnalytic::LogAdOpenCustomEvent(InterstitialAdType);
}

void AdsManager::OnInterstitialClosed() {
    // An interstitial has no reward event, so its close alone makes CheckReward choose OnReward.
    _isFinishWatchAds = true;
    LogAnalytic::LogAdCompleteCustomEvent(InterstitialAdType);
    StartRoutine(CheckReward());
    // The delay is counted from the close, so the time spent watching does not use it up.
    SetNextAdsTime(1);
}

void AdsManager::OnRewardedReady() {
    LogAnalytic::LogRewardedAdApiCalledEvent();
}

void AdsManager::OnRewardedOpened() {
    LogAnalytic::LogRewardedAdDisplayedEvent();
    LogAnalytic::LogAdOpenCustomEvent(RewardedAdType);
}

void AdsManager::OnRewardedGranted() {
    // Only this event marks a video as watched. CheckReward reads the flag after its yield, so the
    // grant may come before the close or just after it.
    _isFinishWatchAds = true;
    LogAnalytic::LogRewardedAdCompleteEvent();
    LogAnalytic::LogAdCompleteCustomEvent(RewardedAdType);
}

void AdsManager::OnRewardedClosed() {
    // The close leaves the flag alone: a video left early keeps it false, and OnFail runs.
    StartRoutine(CheckReward());
    // The next video is requested here; interstitials need no such call because the adapter
    // reloads them itself.
    if (_ads) _ads->LoadRewardedVideo();
    SetNextAdsTime(2);
}

// --- banners ---

void AdsManager::ShowBanner() {
    if (_ads && _ads->UseBanner()) _ads->ShowBanner();
}

void AdsManager::HideBanner() {
    if (_ads && _ads->UseBanner()) _ads->HideBanner();
}

void AdsManager::CreateBannerView() {
    engine::Log::Info("CollapsibleBanner > CreateBannerView");
    // The old view is destroyed before its replacement is created, so this manager never holds
    // two. Handlers belong to a view and are added again for each new one.
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    _bannerView = engine::PlatformServices::Get().bannerAds().CreateBannerView(
        KitHooks::RemoteString("IdCollapBannerADR", ""),
        engine::BannerViewSize::PortraitAnchoredAdaptiveFullWidth,
        engine::BannerViewPosition::Bottom);
    engine::Ref<AdsManager> self(this);
    _bannerView->onLoaded.Add([](const std::string& response) {
        engine::Log::Info("Banner view loaded an ad with response : " + response);
    });
    _bannerView->onLoadFailed.Add([self](const std::string& response) {
        engine::Log::Info("Load Banner Collapse Failed: " + response);
        // The view exists by now, so the retry loads into it again and adds no second set of
        // handlers.
        if (self) self->LoadCollapBanner();
    });
}

void AdsManager::LoadCollapBanner() {
    if (!_bannerView) CreateBannerView();
    engine::BannerAdRequest request;
    request.extras.emplace_back("collapsible", "bottom");
    // Each load carries a new id, retries included.
    request.extras.emplace_back("collapsible_request_id", NewRequestId());
    engine::Log::Info("CollapsibleBanner > Loading banner ad.");
    _bannerView->LoadAd(request);
}

void AdsManager::OnApplicationPause(bool pause) {
    if (_ads) _ads->OnPause(pause);
}

}  // namespace vsdk
