// The bridge between the ads manager's model and the web's placement API, as a table: each case
// is a short run of page answers and game calls, and what the bridge told the adapter and asked
// of the page, in order. A fake page records the calls; its clock moves only when told.
#include "platform/web/ads/AdBreakBridge.h"

#include "tests/platform/web/FakeAdPage.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace platform::webads {
namespace {

// Page calls and bridge outputs go into the same vector, so one comparison checks their order
// across both. The bridge is declared last because its constructor arguments use the other
// members. Callbacks keep a reference to `trace`, so a Harness has to stay where it was built; a
// copy would still write into the first one's list.
struct Harness {
    std::vector<std::string> trace;
    FakeAdPage page;
    // The table's waits sit around these limits: 5001 passes the 5000 for an answer, 60001 the
    // 60000 for an ad on screen, and 9999 followed by 2 crosses the 10000 before a retry. The next
    // retry waits twice as long, hence 19999 followed by 2. A change here needs the waits changed
    // with it.
    BridgeTiming timing{
        .answerMs = 5000, .showLimitMs = 60000, .retryMs = 10000, .retryMaxMs = 40000};
    AdBreakBridge bridge;

    static BridgeOutputs Record(std::vector<std::string>& t) {
        auto say = [&t](const char* what) { return [&t, what] { t.push_back(what); }; };
        auto sayStatus = [&t](const char* what) {
            return [&t, what](BreakStatus s) {
                t.push_back(std::string(what) + ":" + BreakStatusName(s));
            };
        };
        BridgeOutputs o;
        // Both directions are recorded, so the table can place a payment against the release:
        // `granted release` when adViewed comes first, `release granted` when only adBreakDone
        // reports the view.
        o.hold = [&t](bool held) { t.push_back(held ? "hold" : "release"); };
        o.interstitialOpened = say("interOpened");
        o.interstitialClosed = say("interClosed");
        o.interstitialFailed = sayStatus("interFailed");
        o.rewardReady = say("rewardReady");
        o.rewardOpened = say("rewardOpened");
        o.rewardGranted = say("granted");
        o.rewardClosed = say("rewardClosed");
        o.rewardNotReady = sayStatus("rewardNotReady");
        return o;
    }

    // The comma expression points the page at the shared trace and then yields the page, so this
    // is in place before the bridge can make a call. Without it the `break:` entries would go to
    // the page's own list.
    Harness() : bridge((page.trace = &trace, page), timing, Record(trace)) {
        bridge.Start({.url = "https://ads.example/api.js", .client = "pub-1"}, true, false);
    }

    void Send(PageEvent::Kind kind, int id = 0, const std::string& text = "") {
        page.events.Invoke({kind, id, text});
    }

    // One step of a case: "ready", "loaded", "next", "show", "wait MS", or a page callback on
    // the latest break of a type ("viewed R"; "old viewed R": the reward break before it).
    std::string Step(const std::string& step) {
        std::istringstream in(step);
        std::string op, which, status;
        in >> op;
        bool old = op == "old";
        if (old) in >> op;
        in >> which >> status;
        using K = PageEvent::Kind;
        // Looked up when the step runs, so R moves on to the newer break once the bridge has asked
        // for another reward. With no such break the id is 0. For `wait 5001` the lookup runs on
        // the digit 5, and its result is not used.
        int id = which.empty() ? 0 : page.Latest(which[0], old);
        if (op == "ready") {
            // `ready` brings the script load with it, so a case can start there. After a separate
            // `loaded` the bridge hears of the load twice, and still a single break:reward is
            // expected.
            Send(K::ScriptLoaded);
            Send(K::Ready);
        } else if (op == "loaded") {
            Send(K::ScriptLoaded);
        } else if (op == "failed") {
            Send(K::ScriptFailed, 0, "blocked");
        } else if (op == "next") {
            if (!bridge.RequestInterstitial()) trace.push_back("next-refused");
        } else if (op == "show") {
            if (!bridge.ShowReward()) trace.push_back("show-refused");
        } else if (op == "wait") {
            // The clock jumps once and a single poll follows, so a limit passed on the way is
            // noticed at the end of the wait, not when it ran out. A missing or non-numeric amount
            // makes std::stod throw.
            page.now += std::stod(which);
            Send(K::Poll);
        } else if (op == "beforeReward") {
            Send(K::BeforeReward, id);
        } else if (op == "beforeAd") {
            Send(K::BeforeAd, id);
        } else if (op == "afterAd") {
            Send(K::AfterAd, id);
        } else if (op == "viewed") {
            Send(K::AdViewed, id);
        } else if (op == "dismissed") {
            Send(K::AdDismissed, id);
        } else if (op == "done") {
            Send(K::AdBreakDone, id, status);
        } else {
            // Returned rather than asserted, because gtest's ASSERT macros need a function that
            // returns void. The callers compare the result with an empty string, so a misspelt
            // step fails the test instead of doing nothing.
            return "unknown step '" + step + "'";
        }
        return "";
    }
};

// Blanks around a part are cut and blank parts dropped, so spaces after `;` or a final separator
// add no entries. For " ready", a is 1 and b is 5, and substr(1, 5) gives "ready".
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, sep);) {
        size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(part.substr(a, b - a + 1));
    }
    return out;
}

// The two states and `holding` describe the bridge after the last step, while `trace` covers the
// whole run. `holding` is last and has a default, so a row names it just when it ends with the
// game held.
struct Case {
    const char* name;
    const char* steps;  // separated by ';'
    const char* trace;  // what the bridge said and asked, separated by ' '
    BreakState interstitial;
    BreakState reward;
    bool holding = false;
};

// Offer, show, end: R is the kept reward break, N the interstitial.
const Case kCases[] = {
    {"a reward is asked for as soon as the API is ready", "loaded; ready", "break:reward",
     BreakState::Idle, BreakState::Requested},
    {"requested, offered", "ready; beforeReward R", "break:reward rewardReady", BreakState::Idle,
     BreakState::Offered},
    {"offered, shown, viewed: paid, then the next reward is asked for",
     "ready; beforeReward R; show; beforeAd R; viewed R; afterAd R; done R viewed",
     "break:reward rewardReady showAd hold rewardOpened granted release rewardClosed break:reward",
     BreakState::Idle, BreakState::Requested},
    {"offered, shown, dismissed: closed unpaid",
     "ready; beforeReward R; show; beforeAd R; dismissed R; afterAd R; done R dismissed",
     "break:reward rewardReady showAd hold rewardOpened release rewardClosed break:reward",
     BreakState::Idle, BreakState::Requested},
    {"dismissed then a late adViewed: still unpaid",
     "ready; beforeReward R; show; beforeAd R; dismissed R; viewed R; done R viewed",
     "break:reward rewardReady showAd hold rewardOpened release rewardClosed break:reward",
     BreakState::Idle, BreakState::Requested},
    {"shown and done 'viewed' without adViewed: paid once",
     "ready; beforeReward R; show; beforeAd R; afterAd R; done R viewed",
     "break:reward rewardReady showAd hold rewardOpened release granted rewardClosed break:reward",
     BreakState::Idle, BreakState::Requested},
    {"viewed, the state while on screen", "ready; beforeReward R; show; beforeAd R; viewed R",
     "break:reward rewardReady showAd hold rewardOpened granted", BreakState::Idle,
     BreakState::Viewed, true},
    {"offered, then ignored by a newer break: not paid, asked again after it",
     "ready; beforeReward R; next; done R ignored; beforeAd N; afterAd N; done N viewed; "
     "old viewed R",
     "break:reward rewardReady break:next rewardNotReady:ignored hold interOpened release "
     "interClosed break:reward",
     BreakState::Idle, BreakState::Requested},
    {"no show while an interstitial is asked for", "ready; beforeReward R; next; show",
     "break:reward rewardReady break:next show-refused", BreakState::Requested,
     BreakState::Offered},
    {"an interstitial shown: held from beforeAd to afterAd",
     "ready; done R frequencyCapped; next; beforeAd N; afterAd N; done N viewed",
     "break:reward rewardNotReady:frequencyCapped break:next hold interOpened release "
     "interClosed",
     BreakState::Idle, BreakState::Idle},
    {"an interstitial without afterAd is let go at adBreakDone",
     "ready; done R other; next; beforeAd N; done N viewed",
     "break:reward rewardNotReady:other break:next hold interOpened release interClosed",
     BreakState::Idle, BreakState::Idle},
    {"an interstitial held too long: the game goes on, closed",
     "ready; done R other; next; beforeAd N; wait 60001",
     "break:reward rewardNotReady:other break:next hold interOpened release interClosed "
     "break:reward",
     BreakState::Idle, BreakState::Requested},
    {"no interstitial before the API is ready", "loaded; next", "next-refused", BreakState::Idle,
     BreakState::Idle},
    {"a script that never loads: nothing is asked, nothing waits", "wait 5001; next; show",
     "next-refused show-refused", BreakState::Idle, BreakState::Idle},
    {"a blocked script", "failed; wait 20000; next", "next-refused", BreakState::Idle,
     BreakState::Idle},
    {"a script that never answers a break: time-out, then asked again later",
     "ready; wait 5001; wait 9000; wait 1001", "break:reward rewardNotReady:timeout break:reward",
     BreakState::Idle, BreakState::Requested},
    {"an interstitial that never answers ends as failed and a late ad still holds the game",
     "ready; done R noAdPreloaded; next; wait 5001; beforeAd N; afterAd N",
     "break:reward rewardNotReady:noAdPreloaded break:next interFailed:timeout hold release",
     BreakState::Idle, BreakState::Idle},
    {"a called showAdFn with no ad in time: not ready", "ready; beforeReward R; show; wait 5001",
     "break:reward rewardReady showAd rewardNotReady:timeout", BreakState::Idle, BreakState::Idle},
    {"a reward not offered is asked again after a back-off that doubles",
     "ready; done R notReady; wait 9999; wait 2; done R notReady; wait 19999; wait 2",
     "break:reward rewardNotReady:notReady break:reward rewardNotReady:notReady break:reward",
     BreakState::Idle, BreakState::Requested},
    {"an offer starts the back-off over",
     "ready; done R notReady; wait 10001; beforeReward R; show; beforeAd R; done R viewed; "
     "done R error; wait 10001",
     "break:reward rewardNotReady:notReady break:reward rewardReady showAd hold rewardOpened "
     "release granted rewardClosed break:reward rewardNotReady:error break:reward",
     BreakState::Idle, BreakState::Requested},
    {"callbacks of a break that has ended change nothing",
     "ready; done R notReady; old beforeReward R; beforeReward R; viewed R",
     "break:reward rewardNotReady:notReady", BreakState::Idle, BreakState::Idle},
};

// Each row gets its own bridge and page, so nothing carries over. In the row with the ignored
// offer, `done R ignored` withdraws the reward, the interstitial holds and releases the game, and
// its end makes the bridge ask for a reward again. By the last step a newer reward break exists,
// so `old` is needed to reach the withdrawn one, and its adViewed must add no `granted`.
TEST(AdBreakBridgeTest, EachRunOfCallbacksGivesItsOutcome) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        for (const std::string& step : Split(c.steps, ';')) ASSERT_EQ(h.Step(step), "") << step;
        EXPECT_EQ(h.trace, Split(c.trace, ' '));
        EXPECT_EQ(h.bridge.interstitial(), c.interstitial)
            << BreakStateName(h.bridge.interstitial());
        EXPECT_EQ(h.bridge.reward(), c.reward) << BreakStateName(h.bridge.reward());
        EXPECT_EQ(h.bridge.holding(), c.holding);
    }
}

// Every status an interstitial or an unoffered reward can end with, and what it becomes.
TEST(AdBreakBridgeTest, EveryBreakStatusOfAnUnshownBreakIsNotReady) {
    for (const char* status : {"notReady", "timeout", "error", "noAdPreloaded", "frequencyCapped",
                               "ignored", "other", "dismissed", "viewed", "invalid", "bogus"}) {
        SCOPED_TRACE(status);
        // The expected word comes from the parser itself, so this test fixes what the bridge does
        // with a status, not which status an unknown text such as `bogus` turns into.
        std::string parsed = BreakStatusName(ParseBreakStatus(status));
        Harness reward;
        ASSERT_EQ(reward.Step("ready"), "");
        ASSERT_EQ(reward.Step(std::string("done R ") + status), "");
        // Superseded: asked again at once; anything else after the back-off.
        EXPECT_EQ(reward.trace, Split("break:reward rewardNotReady:" + parsed +
                                          (parsed == "ignored" ? " break:reward" : ""),
                                      ' '));
        EXPECT_FALSE(reward.bridge.RewardReady());

        // The reward is offered first so that it stays quiet while the interstitial ends. No
        // beforeAd is sent, so there is no hold to release, and even `viewed` counts as a failure.
        // No second break:next follows by itself, not even after `ignored`, unlike the reward
        // above.
        Harness next;
        for (const std::string& step :
             Split(std::string("ready; beforeReward R; next; done N ") + status, ';'))
            ASSERT_EQ(next.Step(step), "");
        EXPECT_EQ(next.trace,
                  Split("break:reward rewardReady break:next interFailed:" + parsed, ' '));
        EXPECT_FALSE(next.bridge.holding());
        EXPECT_TRUE(next.bridge.InterstitialReady()) << "the next one may be asked at once";
    }
}

TEST(AdBreakBridgeTest, SoundAndConsentReachThePageOnlyWhenTheyChange) {
    Harness h;
    EXPECT_EQ(h.page.configures, 1);
    EXPECT_EQ(h.page.nonPersonalised, 1) << "no answer yet: non-personalised";
    // Start was already given true for the sound, so this repeats the current value. The next call
    // is the one change, taking the count from 1 to 2, and the repeat after it adds nothing.
    h.bridge.SetSound(true);
    h.bridge.SetSound(false);
    h.bridge.SetSound(false);
    EXPECT_EQ(h.page.configures, 2);
    EXPECT_FALSE(h.page.soundOn);
    h.bridge.SetPersonalised(true);
    EXPECT_EQ(h.page.nonPersonalised, 0);
}

TEST(AdPlacementApiTest, ScriptAddressesAndFrequencyHints) {
    // Here https passes, http passes for the two loopback hosts, and relative paths pass because
    // they stay on the page's own site. The refused rows look close to these: a leading `//` names
    // another host, a loopback name can be just the beginning of a longer host, and text before an
    // `@` is user information, with the real host after it. A double quote could end the attribute
    // an address is written into.
    struct {
        const char* url;
        bool allowed;
    } urls[] = {
        {"https://ads.example/js/api.js", true},
        {"http://127.0.0.1:8080/standin.js", true},
        {"http://localhost/standin.js", true},
        {"/ads/standin.js", true},
        {"standin.js", true},
        {"http://ads.example/api.js", false},
        {"//ads.example/api.js", false},
        {"javascript:alert(1)", false},
        {"data:text/javascript,1", false},
        {"http://127.0.0.1.evil.example/x.js", false},
        {"http://127.0.0.1:80@evil.example/x.js", false},
        {"http://localhost:1@evil.example/x.js", false},
        {"https://", false},
        {"https://a.example/x.js\" onload=\"x", false},
        {"", false},
    };
    for (const auto& u : urls) EXPECT_EQ(ScriptUrlAllowed(u.url), u.allowed) << u.url;

    // Hints stay within 30 to 3600 and fractions round up: 10 and -5 become 30, 45.2 becomes 46
    // rather than 45, and 1e9 becomes 3600.
    struct {
        float interval;
        int hint;
    } hints[] = {{30, 30}, {10, 30}, {-5, 30}, {45.2f, 46}, {120, 120}, {1e9f, 3600}};
    for (const auto& h : hints) EXPECT_EQ(FrequencyHintSeconds(h.interval), h.hint) << h.interval;
    // NaN compares false with every number, so a test such as `interval < 30` does not catch it,
    // and converting it to int is undefined behaviour. It has to land on the lower bound before
    // the conversion.
    EXPECT_EQ(FrequencyHintSeconds(std::numeric_limits<float>::quiet_NaN()), 30);
}

}  // namespace
}  // namespace platform::webads
