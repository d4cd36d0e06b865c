// The bridge's state machine: page events in, mediation events out.
#include "platform/web/ads/AdBreakBridge.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace platform::webads {

namespace {

using Kind = PageEvent::Kind;

// Finish uses this to choose between closed and failed. A reward break can reach Viewed or
// Dismissed straight from Showing, without a beforeAd, and then counts as on screen too.
bool OnScreen(BreakState s) {
    return s == BreakState::Shown || s == BreakState::Viewed || s == BreakState::Dismissed;
}

// An output left unset is skipped, so the adapter need not fill them all.
template <class F, class... A>
void Call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

}  // namespace

const char* ApiStateName(ApiState state) {
    switch (state) {
        case ApiState::Off:
            return "off";
        case ApiState::Loading:
            return "loading";
        case ApiState::Loaded:
            return "loaded";
        case ApiState::Ready:
            return "ready";
        case ApiState::Failed:
            return "failed";
    }
    return "off";
}

const char* BreakStateName(BreakState state) {
    switch (state) {
        case BreakState::Idle:
            return "idle";
        case BreakState::Requested:
            return "requested";
        case BreakState::Offered:
            return "offered";
        case BreakState::Showing:
            return "showing";
        case BreakState::Shown:
            return "shown";
        case BreakState::Viewed:
            return "viewed";
        case BreakState::Dismissed:
            return "dismissed";
    }
    return "idle";
}

AdBreakBridge::AdBreakBridge(AdPlacementApi& api, BridgeTiming timing, BridgeOutputs outputs)
    : api_calls_(api), timing_(timing), out_(std::move(outputs)) {
    retryDelay_ = timing_.retryMs;
    // The handler captures this, so the destructor has to remove it before the bridge is gone.
    token_ = api_calls_.events.Add([this](const PageEvent& e) { OnEvent(e); });
}

AdBreakBridge::~AdBreakBridge() {
    api_calls_.events.Remove(token_);
    // A game held by an ad that is going away would stay held.
    if (holdingId_ != 0) Release(holdingId_);
}

// Works once, since api_ never returns to Off. The state and the start time are set before the
// calls to the page, so an event that arrives during them finds the bridge already loading.
void AdBreakBridge::Start(const ScriptTag& tag, bool soundOn, bool personalised) {
    if (api_ != ApiState::Off) return;
    api_ = ApiState::Loading;
    apiSince_ = api_calls_.NowMs();
    sound_ = soundOn;
    personalised_ = personalised;
    api_calls_.SetNonPersonalised(!personalised);
    // The queue takes the configuration before the script is there; it reads it when it loads.
    api_calls_.Configure(soundOn, true);
    api_calls_.LoadScript(tag);
}

void AdBreakBridge::SetSound(bool on) {
    // A change before Start is dropped, because Start brings its own value.
    if (on == sound_ || api_ == ApiState::Off) return;
    sound_ = on;
    api_calls_.Configure(on, false);
}

void AdBreakBridge::SetPersonalised(bool personalised) {
    if (personalised == personalised_ || api_ == ApiState::Off) return;
    personalised_ = personalised;
    api_calls_.SetNonPersonalised(!personalised);
}

// --- asking ---

bool AdBreakBridge::InterstitialReady() const {
    // An offered reward may be superseded (the API then ignores it); one being answered or
    // shown may not.
    return api_ == ApiState::Ready && next_.state == BreakState::Idle &&
           (reward_.state == BreakState::Idle || reward_.state == BreakState::Offered) &&
           holdingId_ == 0;
}

// Ids come from one counter shared by both kinds of break and start at 1, so 0 can mean none. The
// state is set before AdBreak because the API may answer inside that call; the break may even be
// over when this returns true.
bool AdBreakBridge::RequestInterstitial() {
    if (!InterstitialReady()) return false;
    next_ = {.id = ++lastId_};
    Set(next_, BreakState::Requested);
    api_calls_.AdBreak(next_.id, "next", "next");
    return true;
}

bool AdBreakBridge::RewardReady() const {
    return reward_.state == BreakState::Offered && next_.state == BreakState::Idle &&
           holdingId_ == 0;
}

// True means the offer was taken up, not that an ad appeared: if the page no longer has the offer,
// the break ends through rewardNotReady with Error.
bool AdBreakBridge::ShowReward() {
    if (!RewardReady()) return false;
    Set(reward_, BreakState::Showing);
    int id = reward_.id;
    // ShowAd may end this break and let a new one take its place in reward_, so the id and the
    // state are checked again before finishing it.
    if (!api_calls_.ShowAd(id) && reward_.id == id && reward_.state == BreakState::Showing)
        Finish(reward_, BreakStatus::Error);  // the offer had gone from the page
    return true;
}

// Waits while an interstitial is in progress or an ad holds the game. rewardDue_ starts at 0, so
// the first request goes out as soon as the API is ready.
void AdBreakBridge::MaybeRequestReward() {
    if (api_ != ApiState::Ready || reward_.state != BreakState::Idle ||
        next_.state != BreakState::Idle || holdingId_ != 0 || api_calls_.NowMs() < rewardDue_)
        return;
    reward_ = {.id = ++lastId_};
    Set(reward_, BreakState::Requested);
    api_calls_.AdBreak(reward_.id, "reward", "reward");
}

// --- answers ---

void AdBreakBridge::OnEvent(const PageEvent& e) {
    switch (e.kind) {
        case Kind::ScriptLoaded:
            // Failed is accepted as well: a script that loads after the time-out still brings the
            // ads back.
            if (api_ == ApiState::Loading || api_ == ApiState::Failed) {
                api_ = ApiState::Loaded;
                apiSince_ = api_calls_.NowMs();
            }
            break;
        case Kind::ScriptFailed:
            if (api_ == ApiState::Loading) {
                api_ = ApiState::Failed;
                engine::Log::Warning("web ads: the ad script did not load (" + e.text +
                                     "); no ads this session");
            }
            break;
        case Kind::Ready:
            if (api_ != ApiState::Off) api_ = ApiState::Ready;
            break;
        case Kind::BeforeReward:
        case Kind::BeforeAd:
        case Kind::AfterAd:
        case Kind::AdDismissed:
        case Kind::AdViewed:
        case Kind::AdBreakDone:
            // An ended break keeps its id until the next request replaces it, so the Idle check is
            // what sends its late events to OnStaleBreakEvent.
            if (e.id != 0 && e.id == next_.id && next_.state != BreakState::Idle)
                OnBreakEvent(next_, e);
            else if (e.id != 0 && e.id == reward_.id && reward_.state != BreakState::Idle)
                OnBreakEvent(reward_, e);
            else
                OnStaleBreakEvent(e);
            break;
        case Kind::Poll:
        case Kind::SlotFilled:
        case Kind::SlotUnfilled:
            break;
    }
    // Polling after each event lets a break that has just ended be followed by the next reward
    // request at once.
    Poll();
}

void AdBreakBridge::OnBreakEvent(Break& b, const PageEvent& e) {
    bool isReward = &b == &reward_;
    switch (e.kind) {
        case Kind::BeforeReward:
            if (isReward && b.state == BreakState::Requested) {
                Set(b, BreakState::Offered);
                retryDelay_ = timing_.retryMs;
                Call(out_.rewardReady);
            }
            break;
        case Kind::BeforeAd:
            // An interstitial may go from Requested straight to Shown, but a reward must have been
            // started by ShowReward. A repeated beforeAd is ignored, so opened is reported once.
            if (OnScreen(b.state) || (isReward && b.state != BreakState::Showing)) break;
            Set(b, BreakState::Shown);
            Hold(b.id);  // first: the game is paused and silent before anything else happens
            Call(isReward ? out_.rewardOpened : out_.interstitialOpened);
            break;
        case Kind::AdViewed:
            // The granted flag keeps Finish from granting again. A dismissal that arrives after
            // this finds the state Viewed and changes nothing.
            if (isReward && (b.state == BreakState::Shown || b.state == BreakState::Showing)) {
                Set(b, BreakState::Viewed);
                b.granted = true;
                Call(out_.rewardGranted);
            }
            break;
        case Kind::AdDismissed:
            if (isReward && (b.state == BreakState::Shown || b.state == BreakState::Showing))
                Set(b, BreakState::Dismissed);
            break;
        case Kind::AfterAd:
            // Only the game is let go here; the break stays open until adBreakDone brings its
            // status.
            Release(b.id);
            break;
        case Kind::AdBreakDone:
            Release(b.id);
            Finish(b, ParseBreakStatus(e.text));
            break;
        default:
            break;
    }
}

// A break that has ended here (timed out, or superseded) may still show its ad: the game is
// held for it all the same, but nothing is granted or reported.
void AdBreakBridge::OnStaleBreakEvent(const PageEvent& e) {
    if (e.kind == Kind::BeforeAd && e.id != 0 && holdingId_ == 0) Hold(e.id);
    if ((e.kind == Kind::AfterAd || e.kind == Kind::AdBreakDone) && e.id == holdingId_)
        Release(e.id);
}

// The old state and the grant are copied first, because Set clears the grant. The break is Idle
// before the callbacks run, so a handler that asks for readiness sees it as ended.
void AdBreakBridge::Finish(Break& b, BreakStatus status) {
    BreakState was = b.state;
    bool granted = b.granted;
    Set(b, BreakState::Idle);
    double now = api_calls_.NowMs();
    if (&b == &next_) {
        if (OnScreen(was))
            Call(out_.interstitialClosed);
        else
            Call(out_.interstitialFailed, status);
        return;
    }
    if (OnScreen(was)) {
        // A done 'viewed' without adViewed still counts; a dismissal never does.
        if (!granted && was == BreakState::Shown && status == BreakStatus::Viewed)
            Call(out_.rewardGranted);
        Call(out_.rewardClosed);
        rewardDue_ = now;
        return;
    }
    Call(out_.rewardNotReady, status);
    if (status == BreakStatus::Ignored) {
        rewardDue_ = now;  // superseded by our own break: ask again once that one is over
    } else {
        // With the default timing, breaks in a row that are not offered wait 10, 20, 40, 80 and
        // then 120 seconds, since 160 is capped. The next offer sets the delay back to 10.
        rewardDue_ = now + retryDelay_;
        retryDelay_ = std::min(retryDelay_ * 2, timing_.retryMaxMs);
    }
}

void AdBreakBridge::Poll() {
    // The API may answer inside a call made from here: that answer's own poll waits for this one.
    if (polling_) return;
    polling_ = true;
    double now = api_calls_.NowMs();
    if (api_ == ApiState::Loading && now - apiSince_ > timing_.answerMs) {
        api_ = ApiState::Failed;
        engine::Log::Warning("web ads: the ad script did not load in time; no ads for now");
    }
    if (api_ == ApiState::Loaded && !reportedSilence_ && now - apiSince_ > timing_.answerMs) {
        reportedSilence_ = true;
        engine::Log::Warning("web ads: the ad script loaded but has not said it is ready");
    }
    // An Offered reward is not timed, so it can wait for the player as long as it likes. A break
    // on screen falls under the show limit below instead.
    for (Break* b : {&next_, &reward_}) {
        bool waiting = b->state == BreakState::Requested || b->state == BreakState::Showing;
        if (waiting && now - b->since > timing_.answerMs) Finish(*b, BreakStatus::Timeout);
    }
    if (holdingId_ != 0 && now - heldSince_ > timing_.showLimitMs) {
        // Release clears holdingId_, so the id is copied to find the break afterwards. If the ad
        // belongs to a break that has already ended, neither matches and only the game is let go.
        int id = holdingId_;
        engine::Log::Warning("web ads: an ad stayed on screen too long; the game goes on");
        Release(id);
        for (Break* b : {&next_, &reward_})
            if (b->id == id && b->state != BreakState::Idle) Finish(*b, BreakStatus::Timeout);
    }
    // Last, so that a reward break ended above, or one waiting for an interstitial that ended
    // above, can be asked for in the same poll.
    MaybeRequestReward();
    polling_ = false;
}

// --- holding the game ---

void AdBreakBridge::Hold(int id) {
    // One ad holds the game at a time, and a second hold neither replaces it nor restarts its
    // clock.
    if (holdingId_ != 0) return;
    holdingId_ = id;
    heldSince_ = api_calls_.NowMs();
    Call(out_.hold, true);
}

void AdBreakBridge::Release(int id) {
    // Both afterAd and adBreakDone lead here for the same ad; the first clears the id, so the game
    // gets a single hold(false) for its hold(true).
    if (holdingId_ == 0 || holdingId_ != id) return;
    holdingId_ = 0;
    Call(out_.hold, false);
}

void AdBreakBridge::Set(Break& b, BreakState state) {
    b.state = state;
    // The clock restarts with each state, so a reward gets the full answerMs for its offer and
    // again for its showing.
    b.since = api_calls_.NowMs();
    if (state == BreakState::Idle) b.granted = false;
}

}  // namespace platform::webads
