// The ads manager against a scripted mediation network: start-up, pacing, the rewarded fallback,
// the deferred reward decision, the consent flow, the collapsible banner and the singleton rules.
#include "vsdk/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "platform/ads/LocalAttributionLog.h"
#include "platform/ads/LocalBannerAds.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/analytics/Runner.h"

namespace vsdk {
namespace {

using engine::LogLevel;
using engine::PlatformServices;
using kittest::FakeConsent;
using kittest::FakeMediation;
using Strings = std::vector<std::string>;

// Replaces the four services the ads manager talks to and keeps borrowed pointers to them for
// scripting and checking; PlatformServices owns the objects. `scope` is declared first and so
// destroyed last, after the engine and its objects.
class AdsManagerTest : public ::testing::Test {
protected:
    kittest::KitScope scope;
    kittest::LogCapture log;
    engine::Engine engine;
    FakeMediation* net = nullptr;
    FakeConsent* consent = nullptr;
    platform::LocalBannerAds* banners = nullptr;
    platform::LocalAttributionLog* events = nullptr;
    // Read through the savedLevel hook at each call, so a test can change it midway. At 0
    // interstitials are held back.
    int savedLevel = 1;
    int notices = 0;

    void SetUp() override {
        auto n = std::make_unique<FakeMediation>();
        net = n.get();
        PlatformServices::Get().SetAdMediation(std::move(n));
        auto c = std::make_unique<FakeConsent>();
        consent = c.get();
        PlatformServices::Get().SetConsent(std::move(c));
        // With loadSeconds at 0 a banner request is answered in the next frame, so one Tick is
        // enough to see its result.
        auto b = std::make_unique<platform::LocalBannerAds>(
            platform::LocalBannerAdsSettings{.fail = false, .loadSeconds = 0});
        banners = b.get();
        PlatformServices::Get().SetBannerAds(std::move(b));
        auto e = std::make_unique<platform::LocalAttributionLog>("");
        events = e.get();
        PlatformServices::Get().SetAttribution(std::move(e));
        // These hooks capture the fixture, so they must not outlive it; `scope` puts the defaults
        // back when it is destroyed.
        KitHooks::Current().savedLevel = [this] { return savedLevel; };
        KitHooks::Current().restartAdsNotAvailableNotice = [this] { ++notices; };
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60);
    }

    // A manager whose start-up has run; the events and calls it made are cleared.
    AdsManager* StartRunning() {
        // Run creates the manager, and the remote-config signal then starts the networks because
        // the consent gate is open by default. The Tick lets the first banner request finish,
        // which matters to tests that count requests.
        Runner::Run();
        AdsManager* m = AdsManager::Instance();
        KitHooks::FireRemoteLoaded();
        Tick();
        // Start-up records calls such as "loadInter" and may send events; dropping them lets tests
        // compare whole lists.
        net->calls.clear();
        events->TakeRecent();
        return m;
    }

    // Taking the events also empties the log, so a second call returns just what was sent since
    // the first.
    Strings EventNames() {
        Strings names;
        for (auto& e : events->TakeRecent()) names.push_back(e.name);
        return names;
    }

    // Writes the clock directly and runs no frame, so deferred work stays pending while time
    // jumps.
    void SetTime(double t) { engine.clock().time = t; }
};

// Start-up needs two things, the remote config and an open gate. The config arrives first and
// three frames pass with the gate shut; the frame after it opens must do the whole start in one
// go.
TEST_F(AdsManagerTest, StartsTheNetworksOnlyAfterTheRemoteConfigAndTheConsentGate) {
    bool gate = false;
    // Captured by reference, so the later change to `gate` is seen the next time the manager asks.
    KitHooks::Current().consentGateOpen = [&] { return gate; };
    KitHooks::Current().remoteString = [](const std::string& name, const std::string& fallback) {
        return name == "IRC_ADR" ? std::string("app-key-7f3a") : fallback;
    };
    Runner::Run();
    Tick(2);
    KitHooks::FireRemoteLoaded();
    Tick(3);
    EXPECT_TRUE(net->calls.empty()) << "the gate is closed: nothing may start";
    EXPECT_EQ(banners->requestCount(), 0);

    gate = true;
    Tick();
    // Compares the full list, so the order counts too: consent and metadata must reach the network
    // before init, and the loads must come after it.
    EXPECT_EQ(net->calls,
              (Strings{"consent:true", "meta:is_child_directed=false", "track:on",
                       "init:app-key-7f3a", "validate", "track:on", "banner:top", "loadInter"}));
    EXPECT_EQ(banners->requestCount(), 1) << "the collapsible banner is requested at start-up";
    AdsManager* m = AdsManager::Instance();
    EXPECT_EQ(m->nextGameCount, 0);
    EXPECT_FLOAT_EQ(m->nextAdsTime, engine::Time::time() + 30);
    EXPECT_EQ(consent->updates, 1);
    EXPECT_EQ(banners->initializeCount(), 1);
    // The manager must have filled the slots it listens to. The availability slot is left empty on
    // purpose of this check.
    EXPECT_TRUE(AdsServices::OnInterstitialAdCloseEvent && AdsServices::OnRewardedAdRewardedEvent &&
                AdsServices::OnRewardedAdLoadFailedEvent);
    EXPECT_FALSE(AdsServices::OnRewardedAdAvailabilityChangedEvent);
    // Searches inside each captured line, at every level, for the key that was passed to init.
    for (const auto& [level, text] : log.lines)
        EXPECT_EQ(text.find("app-key-7f3a"), std::string::npos) << "the app key was logged";
}

// An interstitial shows when the time condition holds or when enough requests have piled up.
// Start-up puts nextAdsTime 30 s ahead, so the first two requests are held back and the third
// passes on its count.
TEST_F(AdsManagerTest, PacedInterstitialShowsOnTheThirdRequestOrStrictlyAfterTheDelay) {
    AdsManager* m = StartRunning();
    net->interstitialReady = true;
    // Returns the running total of shows, so an unchanged number means that this request was held
    // back.
    auto request = [&] {
        m->RequestInterstitialAd(nullptr, nullptr, 2, LevelDifficulty::Normal, "");
        return net->Count("showInter");
    };
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(request(), 1) << "the third request waives the time condition";

    // No close callback fires in this test, so it restarts the pacing by hand. The clock is then
    // set to exactly nextAdsTime, which shows that the comparison is strict.
    m->SetNextAdsTime(1);
    SetTime(m->nextAdsTime);
    EXPECT_EQ(request(), 1) << "at exactly nextAdsTime the time condition does not hold";

    m->SetNextAdsTime(1);
    SetTime(engine::Time::time() + 31);
    EXPECT_EQ(request(), 2) << "a first request 31 s after the reset shows";

    // Five requests, 100 s after the reset, satisfy both the count and the time condition, so the
    // saved level alone must be what blocks them.
    savedLevel = 0;
    m->SetNextAdsTime(1);
    SetTime(engine::Time::time() + 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(request(), 2) << "never on the first level";
}

// Requests one and two are stopped by the pacing. The third gets through, finds no ad and asks for
// one load. The count stays at 3, so the fourth request passes at once instead of starting over.
TEST_F(AdsManagerTest, AnUnreadyInterstitialRequestsALoadAndKeepsTheCount) {
    AdsManager* m = StartRunning();
    int rewards = 0;
    for (int i = 0; i < 3; ++i)
        m->RequestInterstitialAd([&] { ++rewards; }, nullptr, 2, LevelDifficulty::Normal, "");
    EXPECT_EQ(net->Count("loadInter"), 1);
    EXPECT_EQ(m->nextGameCount, 3);
    net->interstitialReady = true;
    m->RequestInterstitialAd(nullptr, nullptr, 2, LevelDifficulty::Normal, "");
    EXPECT_EQ(net->Count("showInter"), 1) << "the next request tries again at once";
    Tick(3);
    EXPECT_EQ(rewards, 0) << "a call that found nothing ready never runs its callback";
}

// A rewarded close sets the next interstitial 15 s ahead, where an interstitial close sets 30 s.
TEST_F(AdsManagerTest, RewardedCloseResetsThePacingToTheShorterDelay) {
    AdsManager* m = StartRunning();
    m->nextGameCount = 2;
    float now = engine::Time::time();
    net->callbacks.rewardedClosed.Invoke();
    EXPECT_EQ(m->nextGameCount, 0);
    EXPECT_FLOAT_EQ(m->nextAdsTime, now + 15);
    // The prefix leaves out the "On" of the callback lines, so the close callback's own line is
    // not among the matches.
    EXPECT_EQ(log.Texts("[IronSource] RewardedAd"),
              Strings{"[IronSource] RewardedAd automatically load"});
    net->interstitialReady = true;
    // At 16 s the shorter delay has passed and the longer one would not have. The count was reset
    // to 0, so this single request can pass only on time.
    SetTime(now + 16);
    m->RequestInterstitialAd(nullptr, nullptr, 2, LevelDifficulty::Normal, "");
    EXPECT_EQ(net->Count("showInter"), 1);
}

// No rewarded video is available, so the request shows an interstitial instead. Its close has to
// satisfy the reward callback, although the network never grants a reward.
TEST_F(AdsManagerTest, RewardedFallsBackToAnInterstitialWhoseCloseRunsOnReward) {
    AdsManager* m = StartRunning();
    net->interstitialReady = true;
    int rewards = 0, fails = 0;
    m->ShowRewardedAd([&] { ++rewards; }, [&] { ++fails; }, 4, LevelDifficulty::Normal, "");
    EXPECT_EQ(net->calls, Strings{"showInter"});

    // Plays the ad being used up, since the fake does not clear the flag itself.
    net->interstitialReady = false;
    float now = engine::Time::time();
    net->callbacks.interstitialOpened.Invoke();
    net->callbacks.interstitialClosed.Invoke();
    EXPECT_EQ(rewards, 0) << "the decision is deferred past the close handler";
    EXPECT_EQ(net->calls, (Strings{"showInter", "loadInter"})) << "reload before the manager hears";
    Tick();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_FLOAT_EQ(m->nextAdsTime, now + 30)
        << "the stand-in resets with the interstitial's delay";
    // The request is logged as eligible twice, first as rewarded and then as interstitial. From
    // there on the events name the interstitial, the ad that was really shown.
    EXPECT_EQ(EventNames(),
              (Strings{"af_rewarded_ad_eligible", "af_inters_ad_eligible",
                       "vantor_game_ad_show_interstitial_not_specified", "vantor_game_ad_show",
                       "af_inters_displayed", "vantor_game_ad_opened_interstitial",
                       "vantor_game_ad_complete_interstitial"}));
}

// Closing a video does not decide the outcome; that waits for the next frame, because a network
// may report the grant after the close. A grant in the same frame still counts, while one after
// the decision must not add a reward to the failure already reported.
TEST_F(AdsManagerTest, TheRewardCountsOnlyWhenGrantedBeforeTheDeferredDecision) {
    AdsManager* m = StartRunning();
    enum When { BeforeClose, AfterCloseSameFrame, AfterDecision };
    struct Case {
        When grant;
        bool rewarded;
    } cases[] = {{BeforeClose, true}, {AfterCloseSameFrame, true}, {AfterDecision, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grant);
        // The three cases share one manager, so each also checks that the previous flow left no
        // state behind that changes the result.
        net->rewardedAvailable = true;
        int rewards = 0, fails = 0;
        m->ShowRewardedAd([&] { ++rewards; }, [&] { ++fails; }, 3, LevelDifficulty::Normal, "");
        net->callbacks.rewardedOpened.Invoke();
        if (c.grant == BeforeClose) net->callbacks.rewardedGranted.Invoke("p");
        net->callbacks.rewardedClosed.Invoke();
        if (c.grant == AfterCloseSameFrame) net->callbacks.rewardedGranted.Invoke("p");
        // The decision is made in this frame, which separates the second case from the third. The
        // later Tick gives a late grant the chance to do harm.
        Tick();
        if (c.grant == AfterDecision) net->callbacks.rewardedGranted.Invoke("p");
        Tick();
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(fails, c.rewarded ? 0 : 1);
    }
}

// All four callbacks arrive before a single Tick, so the reward is run after them. The next video
// becoming ready in between must not disturb it.
TEST_F(AdsManagerTest, OneWatchedRewardedVideoSendsItsEventsInOrder) {
    AdsManager* m = StartRunning();
    net->rewardedAvailable = true;
    int rewards = 0;
    m->ShowRewardedAd([&] { ++rewards; }, nullptr, 3, LevelDifficulty::Normal, "");
    auto& cb = net->callbacks;
    cb.rewardedOpened.Invoke();
    cb.rewardedGranted.Invoke("p");
    cb.rewardedClosed.Invoke();
    cb.rewardedReady.Invoke();
    Tick();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(
        EventNames(),
        (Strings{"af_rewarded_ad_eligible", "vantor_game_ad_show_rewarded_video_not_specified",
                 "vantor_game_ad_show", "af_rewarded_displayed",
                 "vantor_game_ad_opened_rewarded_video", "af_rewarded_ad_completed",
                 "vantor_game_ad_complete_rewarded_video", "af_rewarded_api_called"}));
}

// With neither kind of ad ready, each tap restarts the notice and logs one eligible event. Neither
// callback runs, and no load is requested, unlike an interstitial request that finds nothing
// ready.
TEST_F(AdsManagerTest, NothingReadyOnlyRestartsTheNotice) {
    AdsManager* m = StartRunning();
    int callbacks = 0;
    for (int tap = 1; tap <= 2; ++tap) {
        m->ShowRewardedAd([&] { ++callbacks; }, [&] { ++callbacks; }, 2, LevelDifficulty::Normal,
                          "");
        EXPECT_EQ(notices, tap);
    }
    Tick(3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(net->calls.empty()) << "no load, no show";
    EXPECT_EQ(EventNames(), (Strings{"af_rewarded_ad_eligible", "af_rewarded_ad_eligible"}));
}

// Does not use StartRunning, because it needs the time before the network starts. The start
// happens inside the remote-config signal, so no Tick is needed before the second pair of banner
// calls.
TEST_F(AdsManagerTest, MediationBannerWaitsForTheNetworkAndPauseIsPassedOn) {
    Runner::Run();
    AdsManager* m = AdsManager::Instance();
    m->ShowBanner();
    m->HideBanner();
    EXPECT_TRUE(net->calls.empty()) << "before the adapter's start the banner calls do nothing";
    KitHooks::FireRemoteLoaded();
    net->calls.clear();
    m->ShowBanner();
    m->HideBanner();
    m->OnApplicationPause(true);
    EXPECT_EQ(net->calls, (Strings{"display", "hide", "pause"}));
    // The app's own pause event reaches the same handler.
    net->calls.clear();
    // Exactly one entry per event also shows that the handler is subscribed once.
    engine.platform().application.paused.Invoke(true);
    engine.platform().application.paused.Invoke(false);
    EXPECT_EQ(net->calls, (Strings{"pause", "resume"}));
}

// One path through the consent flow: update, then form, then the question whether ads may be
// requested, then the banner initialization. The three counts tell how far it got.
struct ConsentCase {
    const char* name;
    // 0 skips the whole flow, so even the update is not requested.
    int cmpMode;
    std::optional<std::string> updateError;
    std::optional<std::string> formError;
    bool canRequestAds;
    int updates, forms, bannerInits;
    const char* errorLine;  // expected at error level, or null
};

// Reuses the manager fixture and adds the case parameter.
class ConsentFlowTest : public AdsManagerTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentFlowTest, RunsAsFarAsTheAnswersAllow) {
    const ConsentCase& c = GetParam();
    // The answers and the remote value must be set before StartRunning, since the flow runs to its
    // end during start-up.
    consent->updateError = c.updateError;
    consent->formError = c.formError;
    consent->canRequestAds = c.canRequestAds;
    KitHooks::Current().remoteInt = [&](const std::string& name, int fallback) {
        return name == "GoogleCMPMode" ? c.cmpMode : fallback;
    };
    StartRunning();
    EXPECT_EQ(consent->updates, c.updates);
    EXPECT_EQ(consent->forms, c.forms);
    EXPECT_EQ(banners->initializeCount(), c.bannerInits);
    EXPECT_EQ(banners->requestCount(), 1) << "the collapsible banner is requested in every case";
    // A null errorLine makes no claim about errors; it only skips the check.
    if (c.errorLine) {
        EXPECT_TRUE(log.Has(LogLevel::Error, c.errorLine));
    }
}

// Each case stops the flow at a different step. With update_error the update is requested once
// (1), the form is not reached (0) and the banners are not initialized (0). With form_error the
// counts are 1, 1 and 0. The names become part of the test names, so they must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFlowTest,
    ::testing::Values(ConsentCase{"all_fine", 1, {}, {}, true, 1, 1, 1, nullptr},
                      ConsentCase{"cmp_off", 0, {}, {}, true, 0, 0, 0, nullptr},
                      ConsentCase{"update_error",
                                  1,
                                  "update failed: offline",
                                  {},
                                  true,
                                  1,
                                  0,
                                  0,
                                  "update failed: offline"},
                      ConsentCase{"form_error", 1, {}, "form failed", true, 1, 1, 0, "form failed"},
                      ConsentCase{"ads_not_allowed", 1, {}, {}, false, 1, 1, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each failure leads straight to a new request, one per frame. Request 1 is made at start-up and
// fails in StartRunning's Tick, which makes request 2. The loop reads requests 2 to 6, and its
// last Tick makes request 7.
TEST_F(AdsManagerTest, FailingCollapsibleBannerReloadsAtOnceWithANewIdEachTime) {
    // Must come before StartRunning, or the first request would succeed and no chain would begin.
    banners->SetSettings({.fail = true, .loadSeconds = 0});
    StartRunning();
    std::set<std::string> ids;
    // The pattern of a random (version 4) UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    for (int frame = 0; frame < 5; ++frame) {
        auto request = banners->lastRequest();
        // An assertion that stops the test, because the lines below index into the extras.
        ASSERT_EQ(request.extras.size(), 2u);
        EXPECT_EQ(request.extras[0],
                  (std::pair<std::string, std::string>{"collapsible", "bottom"}));
        EXPECT_EQ(request.extras[1].first, "collapsible_request_id");
        EXPECT_TRUE(std::regex_match(request.extras[1].second, uuid)) << request.extras[1].second;
        ids.insert(request.extras[1].second);
        Tick();
    }
    // A set drops duplicates, so five entries mean that no id was used twice.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(banners->requestCount(), 7)
        << "the start-up one, then one new request per failure, no delay, no limit";
    EXPECT_EQ(banners->viewsCreated(), 1) << "every request goes into the same view";
    EXPECT_EQ(log.Texts("CollapsibleBanner > CreateBannerView").size(), 1u);
    EXPECT_EQ(log.Texts("CollapsibleBanner > Loading banner ad.").size(), 7u);
    EXPECT_EQ(log.Texts("Load Banner Collapse Failed: ").front(),
              "Load Banner Collapse Failed: local banner #1: no fill");

    // Request 7 was made while failures were still on, yet it succeeds: the setting is applied
    // when a request is answered, not when it is made.
    banners->SetSettings({.fail = false, .loadSeconds = 0});
    Tick(3);
    EXPECT_EQ(banners->requestCount(), 7) << "a success ends the chain";
    EXPECT_EQ(log.Texts("Banner view loaded").size(), 1u);
    EXPECT_EQ(log.Texts("Banner view loaded").front(),
              "Banner view loaded an ad with response : local banner #7 (collapsible)");
}

// Adding a second manager is allowed at first: it completes its set-up, and then its whole object
// is destroyed, with the removal visible after the next frame.
TEST_F(AdsManagerTest, ALaterDuplicateDestroysItsOwnObjectAndTheFirstStays) {
    Runner::Run();
    AdsManager* first = AdsManager::Instance();
    EXPECT_EQ(first->gameObject().name, "[AdsManager]");
    EXPECT_EQ(first->gameObject().scene(), &engine.scenes().persistentScene());

    engine::GameObject* copy = engine::GameObject::Create("SceneCopy");
    AdsManager* duplicate = copy->AddComponent<AdsManager>();
    EXPECT_NE(duplicate->ads(), nullptr) << "the duplicate's set-up runs before the check";
    // A Ref turns false once its object is destroyed, where the raw pointer `copy` would dangle.
    engine::Ref<engine::GameObject> copyRef(copy);
    Tick();
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(AdsManager::Instance(), first);

    KitHooks::FireRemoteLoaded();
    // A duplicate that still listened for the remote config would start the network as well and
    // make this 2.
    EXPECT_EQ(net->Count("validate"), 1) << "only the surviving manager starts the network";
}

// Runner::Run is not called here, so the first Instance call has to create the object, under a
// different name than the one Run gives. HasInstance must be asked before that, as it creates
// nothing. The object count shows that the second Instance call reused the first result.
TEST_F(AdsManagerTest, InstanceMakesAManagerWhenNoneExists) {
    EXPECT_FALSE(AdsManager::HasInstance());
    AdsManager* m = AdsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name, "[PersistentSingleton-AdsManager]");
    EXPECT_EQ(AdsManager::Instance(), m);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(AdsManagerTest, ADestroyedManagerReleasesTheNetworkCallbacks) {
    AdsManager* m = StartRunning();
    // Destruction is completed during the next frame, so the checks come after the Tick.
    engine::Destroy(&m->gameObject());
    Tick();
    EXPECT_FALSE(AdsManager::HasInstance());
    // Clears what the shutdown may have logged. The fake is still alive here; a subscription left
    // behind would log a line and, for the closed interstitial, request a reload.
    log.lines.clear();
    net->callbacks.interstitialClosed.Invoke();
    net->callbacks.rewardedGranted.Invoke("p");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(net->calls.empty());
}

}  // namespace
}  // namespace vsdk
