// The mediation model of the ads manager (load, is-ready, show, callbacks) on top of the web's
// placement API, whose breaks are asked for and then answered. One interstitial break ('next')
// and one rewarded break ('reward') are tracked at a time, each through
//
//   Idle -> Requested -> Offered (reward: beforeReward gave a showAdFn) -> Showing (showAdFn
//   called) -> Shown (beforeAd) -> Viewed | Dismissed -> adBreakDone -> Idle
//
// A reward break is kept requested whenever the API is ready, so "a rewarded video is ready"
// means "the page holds a showAdFn". beforeAd holds the game (pause and mute, synchronously)
// and afterAd, adBreakDone or the show limit lets it go. Answers that never come end their
// break after `answerMs`; callbacks of a break that has ended are ignored.
//
//   AdBreakBridge bridge(api, {}, outputs);
//   bridge.Start(tag, /*soundOn=*/true);
//   if (bridge.RewardReady()) bridge.ShowReward();
#pragma once

#include <functional>
#include <string>

#include "platform/web/ads/AdPlacementApi.h"

namespace platform::webads {

enum class ApiState { Off, Loading, Loaded, Ready, Failed };
enum class BreakState { Idle, Requested, Offered, Showing, Shown, Viewed, Dismissed };
const char* ApiStateName(ApiState state);
const char* BreakStateName(BreakState state);

struct BridgeTiming {
    double answerMs = 5000;       // script load, a break's first answer, a called showAdFn
    double showLimitMs = 180000;  // an ad on screen this long lets the game go on regardless
    double retryMs = 10000;       // a reward break that was not offered is asked again after this,
    double retryMaxMs = 120000;   // doubling up to this while none is offered
};

// What the bridge tells the adapter. `hold` runs inside the page's callback; the rest may too,
// so the adapter hands them to the game on a later frame.
struct BridgeOutputs {
    std::function<void(bool held)> hold;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialClosed;
    std::function<void(BreakStatus)> interstitialFailed;  // ended without showing
    std::function<void()> rewardReady;
    std::function<void()> rewardOpened;
    std::function<void()> rewardGranted;
    std::function<void()> rewardClosed;               // after it was shown; granted or not
    std::function<void(BreakStatus)> rewardNotReady;  // ended without being shown
};

class AdBreakBridge {
public:
    AdBreakBridge(AdPlacementApi& api, BridgeTiming timing, BridgeOutputs outputs);
    ~AdBreakBridge();
    AdBreakBridge(const AdBreakBridge&) = delete;
    AdBreakBridge& operator=(const AdBreakBridge&) = delete;

    // Loads the script (once) and configures the API.
    void Start(const ScriptTag& tag, bool soundOn, bool personalised);
    void SetSound(bool on);  // adConfig({sound}) when it changed
    void SetPersonalised(bool personalised);

    bool InterstitialReady() const;
    // Asks for a 'next' break; false (nothing asked) when none may be asked now.
    bool RequestInterstitial();
    bool RewardReady() const;
    // Calls the offered showAdFn; false when none is offered.
    bool ShowReward();

    // Time-outs and the next reward break; also done at every page event.
    void Poll();

    ApiState api() const { return api_; }
    BreakState interstitial() const { return next_.state; }
    BreakState reward() const { return reward_.state; }
    bool holding() const { return holdingId_ != 0; }

private:
    struct Break {
        int id = 0;
        BreakState state = BreakState::Idle;
        double since = 0;  // ms of the last change
        bool granted = false;
    };

    void OnEvent(const PageEvent& e);
    void OnBreakEvent(Break& b, const PageEvent& e);
    void OnStaleBreakEvent(const PageEvent& e);
    void Finish(Break& b, BreakStatus status);
    void MaybeRequestReward();
    void Hold(int id);
    void Release(int id);
    void Set(Break& b, BreakState state);

    AdPlacementApi& api_calls_;
    BridgeTiming timing_;
    BridgeOutputs out_;
    engine::Event<const PageEvent&>::Token token_ = 0;

    ApiState api_ = ApiState::Off;
    double apiSince_ = 0;
    bool sound_ = true;
    bool personalised_ = false;
    Break next_;
    Break reward_;
    int lastId_ = 0;
    int holdingId_ = 0;
    double heldSince_ = 0;
    double rewardDue_ = 0;  // ms from which the next reward break may be asked
    double retryDelay_ = 0;
    bool reportedSilence_ = false;
    bool polling_ = false;
};

}  // namespace platform::webads
