// The web network's calls and the bridge's events as mediation callbacks.
#include "platform/web/ads/WebAdNetwork.h"

#include "engine/log/Log.h"

namespace platform::webads {

namespace {

// Turns the bridge's outputs into mediation callbacks and the game's calls into bridge requests.
// Init checks the script address, starts the bridge and posts an empty job to get the queue
// running. From then on EachFrame hands the current sound and personalisation settings to the
// bridge, polls it and answers a waiting LoadInterstitial. The outputs are posted to the same
// queue, except hold, which runs at once.
constexpr const char* kPlacement = "reward";

// An unset function gives the fallback: sound counts as on, personalised ads as off.
bool Read(const std::function<bool()>& f, bool fallback) {
    return f ? f() : fallback;
}

}  // namespace

// Members are built in declaration order: the bridge is made from settings_, not from the
// moved-from parameter, and its outputs post to queue_, which must already exist. onFrame is set
// last because EachFrame uses the bridge.
WebAdNetwork::WebAdNetwork(std::shared_ptr<AdPlacementApi> api, WebAdsSettings settings)
    : api_(std::move(api)),
      settings_(std::move(settings)),
      bridge_(*api_, settings_.timing, Outputs()) {
    queue_.onFrame = [this] { EachFrame(); };
}

WebAdNetwork::~WebAdNetwork() = default;

BridgeOutputs WebAdNetwork::Outputs() {
    auto& cb = callbacks;
    BridgeOutputs o;
    o.hold = [this](bool held) {
        if (settings_.hold) settings_.hold(held);
    };
    o.interstitialOpened = [this, &cb] { Later([&cb] { cb.interstitialOpened.Invoke(); }); };
    o.interstitialClosed = [this, &cb] { Later([&cb] { cb.interstitialClosed.Invoke(); }); };
    o.interstitialFailed = [this, &cb](BreakStatus s) {
        Later([&cb, s] { cb.interstitialShowFailed.Invoke(BreakStatusName(s)); });
    };
    o.rewardReady = [this, &cb] {
        Later([&cb] {
            cb.rewardedReady.Invoke();
            cb.rewardedAvailable.Invoke(true);
        });
    };
    o.rewardOpened = [this, &cb] {
        Later([&cb] {
            cb.rewardedAvailable.Invoke(false);
            cb.rewardedOpened.Invoke();
        });
    };
    o.rewardGranted = [this, &cb] { Later([&cb] { cb.rewardedGranted.Invoke(kPlacement); }); };
    o.rewardClosed = [this, &cb] { Later([&cb] { cb.rewardedClosed.Invoke(); }); };
    o.rewardNotReady = [this, &cb](BreakStatus s) {
        Later([&cb, s] { cb.rewardedLoadFailed.Invoke(BreakStatusName(s)); });
    };
    return o;
}

void WebAdNetwork::Init(const std::string& /*appKey: the mediation's, never logged*/) {
    if (started_) return;
    // Set before the address check, so after a refusal a second Init does nothing either.
    started_ = true;
    if (!ScriptUrlAllowed(settings_.scriptUrl)) {
        // Loading code from a plain-http address would let the network path rewrite the page.
        engine::Log::Error(
            "web ads: web_ads_script_url must be https (or a path of this page's origin); "
            "no ads this session");
        return;
    }
    ScriptTag tag{.url = settings_.scriptUrl,
                  .client = settings_.client,
                  .test = settings_.test,
                  .frequencyHintSeconds = FrequencyHintSeconds(
                      settings_.interstitialInterval ? settings_.interstitialInterval() : 30.f)};
    bridge_.Start(tag, Read(settings_.soundOn, true), Read(settings_.personalised, false));
    Later([] {});  // starts the queue's pump, which also runs EachFrame
}

void WebAdNetwork::EachFrame() {
    bridge_.SetSound(Read(settings_.soundOn, true));
    bridge_.SetPersonalised(Read(settings_.personalised, false));
    bridge_.Poll();
    // The API has nothing to load: an interstitial is "loaded" once a break may be asked.
    if (interstitialWanted_ && bridge_.InterstitialReady()) {
        // Cleared before the callback: a handler that calls LoadInterstitial sets the flag again,
        // and clearing it afterwards would lose that request.
        interstitialWanted_ = false;
        callbacks.interstitialReady.Invoke();
    }
}

void WebAdNetwork::LoadInterstitial() {
    // EachFrame answers this; several loads before the bridge is ready give one interstitialReady.
    interstitialWanted_ = true;
}

void WebAdNetwork::ShowInterstitial() {
    // Only a refusal is reported here; the outcome of an accepted request comes through the
    // bridge's outputs.
    if (!bridge_.RequestInterstitial())
        Later([this] { callbacks.interstitialShowFailed.Invoke("not ready"); });
}

void WebAdNetwork::ShowRewardedVideo() {
    bridge_.ShowReward();
}

}  // namespace platform::webads
