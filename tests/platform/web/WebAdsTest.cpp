// The web ad network and banner in a running engine: the script's tag from the settings, the
// hold inside the page's call while every mediation callback waits for a later frame, and the
// display slot placed over the bottom strip, paced, and left out when no ad unit is set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "platform/web/ads/WebAdNetwork.h"
#include "platform/web/ads/WebBannerAds.h"
#include "tests/platform/web/FakeAdPage.h"

namespace platform::webads {
namespace {

using Kind = PageEvent::Kind;
constexpr float kFrame = 1.f / 60;

// Two clocks run here, and neither moves the other: Tick advances the engine's frames, `page->now`
// the page's time. `heard` takes the hold and the mediation callbacks together, so a test can
// compare their order.
class WebAdsTest : public ::testing::Test {
protected:
    engine::Engine engine;
    std::shared_ptr<FakeAdPage> page = std::make_shared<FakeAdPage>();
    std::vector<std::string> heard;
    bool sound = true;
    bool held = false;

    WebAdsSettings Settings(std::string url = "https://ads.example/api.js") {
        WebAdsSettings s;
        s.client = "pub-1";
        s.scriptUrl = std::move(url);
        s.test = true;
        // Read through `this` at each call, so a test changes the setting by assigning `sound`; a
        // captured copy would keep the starting value.
        s.soundOn = [this] { return sound; };
        s.personalised = [] { return false; };
        s.interstitialInterval = [] { return 45.2f; };
        s.hold = [this](bool h) {
            held = h;
            heard.push_back(h ? "hold" : "release");
        };
        return s;
    }

    // The lambdas keep `this`, so the fixture must outlive the network; each test builds it as a
    // local, which is gone first. Texts that come with a callback are dropped, and just its kind
    // is compared.
    void Listen(WebAdNetwork& net) {
        auto& cb = net.callbacks;
        auto say = [this](const char* n) { return [this, n] { heard.push_back(n); }; };
        auto sayText = [this](const char* n) {
            return [this, n](const std::string&) { heard.push_back(n); };
        };
        cb.interstitialReady.Add(say("interReady"));
        cb.interstitialOpened.Add(say("interOpened"));
        cb.interstitialClosed.Add(say("interClosed"));
        cb.interstitialShowFailed.Add(sayText("interShowFailed"));
        cb.rewardedReady.Add(say("rewardedReady"));
        cb.rewardedOpened.Add(say("rewardedOpened"));
        cb.rewardedGranted.Add(sayText("granted"));
        cb.rewardedClosed.Add(say("rewardedClosed"));
        cb.rewardedLoadFailed.Add(sayText("rewardedLoadFailed"));
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    // Delivered without running a frame, so whatever appears in `heard` between a Send and the
    // next Tick was done inside the page's own call.
    void Send(Kind kind, int id = 0, const std::string& text = "") {
        page->events.Invoke({kind, id, text});
    }
};

TEST_F(WebAdsTest, TheScriptTagComesFromTheSettingsAndAPlainHttpAddressIsRefused) {
    WebAdNetwork net(page, Settings());
    // The key given here does not show up in the tag; the client checked below comes from the
    // settings.
    net.Init("mediation key");
    EXPECT_EQ(page->scriptLoads, 1);
    EXPECT_EQ(page->tag.url, "https://ads.example/api.js");
    EXPECT_EQ(page->tag.client, "pub-1");
    EXPECT_TRUE(page->tag.test);
    EXPECT_EQ(page->tag.frequencyHintSeconds, 46);
    EXPECT_EQ(page->nonPersonalised, 1);

    auto other = std::make_shared<FakeAdPage>();
    WebAdNetwork plain(other, Settings("http://ads.example/api.js"));
    plain.Init("");
    EXPECT_EQ(other->scriptLoads, 0);
    EXPECT_FALSE(plain.IsInterstitialReady());
}

TEST_F(WebAdsTest, AnAdHoldsTheGameInsideThePagesCallAndItsCallbacksComeOnALaterFrame) {
    WebAdNetwork net(page, Settings());
    Listen(net);
    net.Init("");
    net.LoadInterstitial();
    Tick(2);
    EXPECT_TRUE(heard.empty()) << "nothing is ready before the API";
    Send(Kind::ScriptLoaded);
    Send(Kind::Ready);
    // The reward break is asked for inside the Ready call, so its id can be found before any frame
    // has run.
    Send(Kind::BeforeReward, page->Latest('R'));
    EXPECT_TRUE(heard.empty());
    // Availability changes at once while the ready callback waits for the frame, so a caller that
    // polls can learn of the reward before a listener does.
    EXPECT_TRUE(net.IsRewardedVideoAvailable());
    Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"interReady", "rewardedReady"}));

    heard.clear();
    net.ShowRewardedVideo();
    Send(Kind::BeforeAd, page->Latest('R'));
    EXPECT_EQ(heard, std::vector<std::string>{"hold"});
    EXPECT_TRUE(held);
    Send(Kind::AdViewed, page->Latest('R'));
    Send(Kind::AfterAd, page->Latest('R'));
    EXPECT_FALSE(held);
    // The id is looked up before the event is sent, so it is still that of the ad just shown, even
    // though the end of a reward break makes the bridge ask for another one.
    Send(Kind::AdBreakDone, page->Latest('R'), "viewed");
    EXPECT_EQ(heard, (std::vector<std::string>{"hold", "release"}));
    Tick();
    // Opened, granted and closed all happened before this frame. They arrive together in their own
    // order, after the release, so a listener hears of the opening when the ad is already gone.
    EXPECT_EQ(heard, (std::vector<std::string>{"hold", "release", "rewardedOpened", "granted",
                                               "rewardedClosed"}));

    // The sound switch reaches the API on the next frame.
    int configures = page->configures;
    sound = false;
    Tick();
    EXPECT_EQ(page->configures, configures + 1);
    EXPECT_FALSE(page->soundOn);
}

TEST_F(WebAdsTest, AnInterstitialThatCannotBeAskedFailsOnALaterFrame) {
    WebAdNetwork net(page, Settings());
    Listen(net);
    net.Init("");
    net.ShowInterstitial();
    EXPECT_TRUE(heard.empty());
    Tick();
    EXPECT_EQ(heard, std::vector<std::string>{"interShowFailed"});
}

class WebBannerTest : public WebAdsTest {
protected:
    engine::BannerAdRequest Collapsible() {
        engine::BannerAdRequest r;
        r.extras.emplace_back("collapsible", "bottom");
        return r;
    }
    // Picks the slot requests out of the page's own record. rfind with position 0 matches just at
    // the start, so an `unslot:` entry is not counted.
    std::vector<std::string> slots() const {
        std::vector<std::string> out;
        for (const std::string& t : page->own)
            if (t.rfind("slot:", 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(WebBannerTest, NoAdUnitNoRequestAndNothingCoversTheGame) {
    WebBannerAds ads(page, {.client = "pub-1", .adSlot = ""});
    auto view = ads.CreateBannerView("", engine::BannerViewSize::PortraitAnchoredAdaptiveFullWidth,
                                     engine::BannerViewPosition::Bottom);
    view->LoadAd(Collapsible());
    Tick(3);
    EXPECT_TRUE(slots().empty());
    EXPECT_EQ(ads.stripRect(), nullptr);
}

TEST_F(WebBannerTest, AFilledSlotLiesOverTheBottomStripAndFoldsLoadsArePaced) {
    engine::Screen::SetSize(1080, 1920);
    WebBannerAds ads(page,
                     {.client = "pub-1", .adSlot = "123", .answerMs = 5000, .minRefreshMs = 30000});
    auto view = ads.CreateBannerView("", engine::BannerViewSize::PortraitAnchoredAdaptiveFullWidth,
                                     engine::BannerViewPosition::Bottom);
    std::vector<std::string> answers;
    view->onLoaded.Add([&](const std::string&) { answers.push_back("loaded"); });
    view->onLoadFailed.Add([&](const std::string&) { answers.push_back("failed"); });
    // The first load is sent at once, without a frame, since no earlier request is there to keep a
    // distance from.
    view->LoadAd(Collapsible());
    EXPECT_EQ(slots(), std::vector<std::string>{"slot:1"});
    Send(Kind::SlotFilled, 1, "filled");
    ASSERT_NE(ads.stripRect(), nullptr);
    EXPECT_TRUE(ads.expanded());
    EXPECT_TRUE(answers.empty()) << "answers wait for a frame";
    Tick();
    EXPECT_EQ(answers, std::vector<std::string>{"loaded"});
    // The whole width, flush with the bottom, as tall as the expanded strip.
    EXPECT_TRUE(page->placed.visible);
    EXPECT_NEAR(page->placed.x, 0, 1e-4);
    EXPECT_NEAR(page->placed.w, 1, 1e-4);
    EXPECT_NEAR(page->placed.y + page->placed.h, 1, 1e-4);
    // Places are fractions of the page, hence the division by the screen height of 1920. A
    // tolerance of 1e-3 is about two pixels.
    EXPECT_NEAR(page->placed.h, WebBannerAds::kExpandedHeight / 1920, 1e-3);
    // Turns the seconds into frames at 60 a second. The two extra frames cover the fraction lost
    // in the cast and the rounding of summed frame times.
    Tick(static_cast<int>(WebBannerAds::kExpandedSeconds * 60) + 2);
    EXPECT_FALSE(ads.expanded());
    EXPECT_NEAR(page->placed.h, WebBannerAds::kCollapsedHeight / 1920, 1e-3);

    // A reload soon after waits for its turn; an unfilled answer is a failure on a later frame.
    view->LoadAd(Collapsible());
    Tick();
    EXPECT_EQ(slots().size(), 1u);
    // Pacing follows the page's clock: the many frames run above did not let the second request
    // through, but this step does. Exactly 30000 after the first request is enough.
    page->now += 30000;
    Tick();
    EXPECT_EQ(slots(), (std::vector<std::string>{"slot:1", "slot:2"}));
    // The strip goes and the slot is hidden inside this call, so the game is uncovered without
    // waiting; just the failure callback is left for the next frame.
    Send(Kind::SlotUnfilled, 2, "unfilled");
    EXPECT_EQ(ads.stripRect(), nullptr);
    EXPECT_FALSE(page->placed.visible);
    Tick();
    EXPECT_EQ(answers, (std::vector<std::string>{"loaded", "failed"}));

    view->Destroy();
    // Destroying the view has to take the current slot off the page, which after the reload is 2,
    // even though that one was never filled.
    EXPECT_EQ(page->own.back(), "unslot:2");
}

}  // namespace
}  // namespace platform::webads
