// The adapter's calls into the network and its callback table.
#include "vsdk/ads/IronSourceAds.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "vsdk/KitHooks.h"
#include "vsdk/ads/AdsServices.h"

namespace vsdk {

namespace {

// Drives the ad-mediation network and passes its callbacks on to the AdsServices slots. Requests
// go out through Sdk(), which looks the network up afresh at each call, so a replaced network is
// picked up by the next request. The Init methods of the three ad kinds attach handlers through
// Subscribe, which stores one removal function per handler. OnDestroy runs those removals, but
// only while the network that took the handlers is still the current one.
engine::IAdMediationSdk& Sdk() {
    return engine::PlatformServices::Get().adMediation();
}

// Calling an empty std::function throws std::bad_function_call, so a slot without a handler is
// passed over.
void Raise(const std::function<void()>& slot) {
    if (slot) slot();
}

}  // namespace

// During destruction this call resolves to this class's own OnDestroy. After an earlier explicit
// OnDestroy the list is empty and nothing is removed twice.
IronSourceAds::~IronSourceAds() {
    OnDestroy();
}

// Adds the handler and keeps the means to take it off again. Nothing checks for duplicates:
// running the same Init method twice attaches its handlers twice, and each callback is then
// handled twice.
template <class Ev, class Fn>
void IronSourceAds::Subscribe(Ev& event, Fn handler) {
    // The generation is noted with the first handler only, so one list is taken to belong to one
    // network. Once OnDestroy has emptied the list, the next subscription notes it anew.
    if (_subscriptions.empty()) _platformGeneration = engine::PlatformServices::Get().generation();
    auto token = event.Add(std::move(handler));
    // The removal function holds a bare pointer to the event inside the network's callback table,
    // valid only as long as that network lives; this is why OnDestroy compares generations first.
    Ev* ev = &event;
    _subscriptions.push_back([ev, token] { ev->Remove(token); });
}

void IronSourceAds::Init() {
    // UseBanner() answers false until this point.
    _useBanner = true;
    _position = BannerPosition::Top;
    // Consent is always reported as given; the player's answer in the game's dialog is its own.
    Sdk().SetConsent(true);
    Sdk().SetMetaData("is_child_directed", "false");
    Sdk().ShouldTrackNetworkState(true);
    // The key is read and handed over once, here; a value that changes later reaches the network
    // only through another Init.
    Sdk().Init(KitHooks::RemoteString("IRC_ADR", ""));
    Sdk().ValidateIntegration();
    Sdk().ShouldTrackNetworkState(true);
}

void IronSourceAds::LoadBannerAtPosition() {
    switch (_position) {
        case BannerPosition::Top:
            Sdk().LoadBanner(engine::MediationBannerSize::Smart, engine::MediationBannerEdge::Top);
            break;
        case BannerPosition::Bottom:
            Sdk().LoadBanner(engine::MediationBannerSize::Smart,
                             engine::MediationBannerEdge::Bottom);
            break;
    }
}

void IronSourceAds::InitBanner() {
    LoadBannerAtPosition();
    Subscribe(Sdk().callbacks.bannerLoadFailed,
              [this](const std::string&) { OnBannerLoadFailed(); });
}

// A failed banner is requested again at the same edge, and no slot is raised for it.
void IronSourceAds::OnBannerLoadFailed() {
    LoadBannerAtPosition();
}

void IronSourceAds::ShowBanner() {
    Sdk().DisplayBanner();
}
void IronSourceAds::HideBanner() {
    Sdk().HideBanner();
}

// Attaches five handlers. Three of them capture this in order to reload, so they must be removed
// before the adapter is gone.
void IronSourceAds::InitInterstitial() {
    auto& cb = Sdk().callbacks;
    Subscribe(cb.interstitialOpened, [] {
        engine::Log::Info("[IronSource] OnInterstitialAdOpenEvent");
        Raise(AdsServices::OnInterstitialAdOpenEvent);
    });
    // AdsServices has no slot for a failed load, so the failure is only logged and answered with a
    // new request.
    Subscribe(cb.interstitialLoadFailed, [this](const std::string&) {
        engine::Log::Info("[IronSource] OnInterstitialAdLoadFailedEvent");
        LoadInterstitial();
    });
    Subscribe(cb.interstitialShowFailed, [this](const std::string&) {
        engine::Log::Info("[IronSource] OnInterstitialAdShowFailedEvent");
        LoadInterstitial();
    });
    Subscribe(cb.interstitialClosed, [this] {
        engine::Log::Info("[IronSource] OnInterstitialAdCloseEvent");
        // The next one starts loading before the manager hears of the close.
        LoadInterstitial();
        Raise(AdsServices::OnInterstitialAdCloseEvent);
    });
    Subscribe(cb.interstitialReady, [] {
        engine::Log::Info("[IronSource] OnInterstitialAdReadyEvent");
        Raise(AdsServices::OnInterstitialAdReadyEvent);
    });
    // Requested last, so that an answer arriving during the call already finds its handlers
    // attached.
    LoadInterstitial();
}

bool IronSourceAds::IsInterstitialReady() {
    return Sdk().IsInterstitialReady();
}
void IronSourceAds::LoadInterstitial() {
    Sdk().LoadInterstitial();
}
void IronSourceAds::ShowInterstitial() {
    Sdk().ShowInterstitial();
}

// Attaches six handlers, which with one for the banner and five for interstitials makes the 12 of
// subscriptionCount(). No load is requested here, as LoadRewardedVideo only writes a log line.
void IronSourceAds::InitRewardedVideo() {
    auto& cb = Sdk().callbacks;
    Subscribe(cb.rewardedOpened, [] {
        engine::Log::Info("[IronSource] OnRewardedAdOpenEvent");
        Raise(AdsServices::OnRewardedAdOpenEvent);
    });
    Subscribe(cb.rewardedClosed, [] {
        engine::Log::Info("[IronSource] OnRewardedAdCloseEvent");
        Raise(AdsServices::OnRewardedAdCloseEvent);
    });
    Subscribe(cb.rewardedReady, [] {
        engine::Log::Info("[IronSource] OnRewardedAdReadyEvent");
        Raise(AdsServices::OnRewardedAdReadyEvent);
    });
    Subscribe(cb.rewardedLoadFailed, [](const std::string&) {
        engine::Log::Info("[IronSource] OnRewardedAdLoadFailedEvent");
        Raise(AdsServices::OnRewardedAdLoadFailedEvent);
    });
    Subscribe(cb.rewardedGranted, [](const std::string&) {
        engine::Log::Info("[IronSource] OnRewardedAdRewardedEvent");
        Raise(AdsServices::OnRewardedAdRewardedEvent);
    });
    Subscribe(cb.rewardedAvailable, [](bool) {
        engine::Log::Info("[IronSource] OnRewardedAdAvailabilityChangedEvent");
        // The manager is told "available" whatever the network said.
        if (AdsServices::OnRewardedAdAvailabilityChangedEvent)
            AdsServices::OnRewardedAdAvailabilityChangedEvent(true);
    });
}

bool IronSourceAds::IsRewardedVideoReady() {
    return Sdk().IsRewardedVideoAvailable();
}

void IronSourceAds::LoadRewardedVideo() {
    engine::Log::Info("[IronSource] RewardedAd automatically load");
}

void IronSourceAds::ShowRewardedVideo() {
    Sdk().ShowRewardedVideo();
}

void IronSourceAds::OnPause(bool pause) {
    Sdk().OnApplicationPause(pause);
}

// With handlers added at generation 3 and the current generation 4, the removals are skipped,
// because their event pointers belong to the earlier network; the list is just emptied.
void IronSourceAds::OnDestroy() {
    // A network replaced since took our handlers with it.
    if (engine::PlatformServices::Get().generation() == _platformGeneration)
        for (auto& remove : _subscriptions) remove();
    _subscriptions.clear();
}

}  // namespace vsdk
