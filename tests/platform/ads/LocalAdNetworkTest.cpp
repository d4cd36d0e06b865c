// The local ad network: timed, filled-or-not loads, callbacks always on a later frame, the
// full-screen overlay with its delayed close button, and the banner strip.
#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

// One frame at 60 per second. Tests turn seconds into frames with it: 50 frames are about 0.83 s
// and 65 are about 1.08 s.
constexpr float kFrame = 1.f / 60;

// The engine is a fixture member and the networks are locals of each test, so a network is
// destroyed while its engine still exists. The names heard from every network a test listens to go
// into one list, in order of arrival.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    engine::Engine engine;
    std::vector<std::string> heard;

    // Subscribes to every callback, recording its name.
    void Listen(LocalAdNetwork& net) {
        auto& cb = net.callbacks;
        // The inner function copies the name pointer, which refers to a string literal, so it
        // stays valid after Listen returns. It also keeps the fixture pointer, which the networks
        // never outlive.
        auto rec = [this](const char* n) { return [this, n] { heard.push_back(n); }; };
        auto recText = [this](const char* n) {
            return [this, n](const std::string&) { heard.push_back(n); };
        };
        cb.bannerLoadFailed.Add(recText("bannerLoadFailed"));
        cb.interstitialOpened.Add(rec("interOpened"));
        cb.interstitialLoadFailed.Add(recText("interLoadFailed"));
        cb.interstitialShowFailed.Add(recText("interShowFailed"));
        cb.interstitialClosed.Add(rec("interClosed"));
        cb.interstitialReady.Add(rec("interReady"));
        cb.rewardedOpened.Add(rec("rewardedOpened"));
        cb.rewardedClosed.Add(rec("rewardedClosed"));
        cb.rewardedReady.Add(rec("rewardedReady"));
        cb.rewardedLoadFailed.Add(recText("rewardedLoadFailed"));
        cb.rewardedGranted.Add(recText("granted"));
        cb.rewardedAvailable.Add(
            [this](bool a) { heard.push_back(a ? "available" : "unavailable"); });
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }

    static engine::Button* CloseButton(engine::GameObject* overlay) {
        std::vector<engine::Button*> buttons;
        // The true argument includes inactive objects. The close button is inactive until the ad's
        // length has passed, and the tests need to find it before then.
        overlay->GetComponentsInChildren(buttons, true);
        for (auto* b : buttons)
            if (b->onClick.HasHandler(LocalAdNetwork::kCloseHandler)) return b;
        return nullptr;
    }

    // Keeps the order in which the texts are found, so tests can expect the title first.
    static std::vector<std::string> Texts(engine::GameObject* overlay) {
        std::vector<engine::Text*> texts;
        overlay->GetComponentsInChildren(texts);
        std::vector<std::string> out;
        for (auto* t : texts) out.push_back(t->text);
        return out;
    }
};

TEST_F(LocalAdNetworkTest, CallbacksNeverArriveInsideTheCallThatCausedThem) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 0, .adSeconds = 0});
    // Listening comes before the extra handler below. Handlers run in the order they were added,
    // so "interReady" is already recorded when that handler checks the last name.
    Listen(net);
    // From inside one callback, the next call's answer waits for a later frame too.
    net.callbacks.interstitialReady.Add([&] {
        net.ShowInterstitial();
        EXPECT_EQ(heard.back(), "interReady") << "opened arrived inside ShowInterstitial";
    });
    // Init alone starts loading a rewarded video, which is why rewarded callbacks are expected
    // below without a load call.
    net.Init("key");
    net.LoadInterstitial();
    net.ShowRewardedVideo();  // nothing ready yet: ignored
    EXPECT_TRUE(heard.empty());
    Tick();
    // Even a load time of zero waits for the next tick. Answers then come in the order of the
    // requests: the video started by Init first, then the interstitial.
    EXPECT_EQ(heard, (std::vector<std::string>{"rewardedReady", "available", "interReady"}));
    Tick();
    EXPECT_EQ(heard.back(), "interOpened");
    EXPECT_EQ(net.showing(), LocalAdShowing::Interstitial);
}

TEST_F(LocalAdNetworkTest, LoadsTakeTheirGameTimeAndFillAtTheRate) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 1, .adSeconds = 1});
    Listen(net);
    net.Init("key");
    net.LoadInterstitial();
    // 50 frames are 0.83 s, short of the 1 s load. The 15 frames below bring it to 1.08 s.
    Tick(50);
    EXPECT_FALSE(net.IsInterstitialReady());
    EXPECT_TRUE(heard.empty());
    Tick(15);
    EXPECT_TRUE(net.IsInterstitialReady());
    EXPECT_TRUE(net.IsRewardedVideoAvailable()) << "rewarded videos load by themselves";

    LocalAdNetwork empty({.fillRate = 0, .loadSeconds = 0, .adSeconds = 1});
    // The first network is still alive and records into the same list, so the list is emptied to
    // make front() belong to the second one.
    heard.clear();
    Listen(empty);
    empty.Init("key");
    empty.LoadInterstitial();
    Tick(3);
    EXPECT_FALSE(empty.IsInterstitialReady());
    EXPECT_EQ(heard.front(), "rewardedLoadFailed");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "interLoadFailed"), heard.end());
    // Init starts the first load and the network starts the others itself. With no load time,
    // three frames are enough for at least three attempts.
    EXPECT_GE(empty.rewardedLoads(), 3) << "a failed rewarded load is retried by the network";
}

TEST_F(LocalAdNetworkTest, RewardedOverlayClosesOnlyAfterItsLengthAndGrantsFirst) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 0, .adSeconds = 1});
    Listen(net);
    net.Init("key");
    // The video started by Init needs one frame to become ready. Without this tick the show below
    // would be ignored.
    Tick();
    net.ShowRewardedVideo();
    // The overlay exists as soon as the show call returns. Only the callbacks wait for a later
    // frame.
    engine::GameObject* overlay = net.overlay();
    ASSERT_NE(overlay, nullptr);
    // The high sorting order places the overlay above canvases with a lower one.
    EXPECT_GE(overlay->GetComponent<engine::Canvas>()->sortingOrder, 30000);
    EXPECT_EQ(Texts(overlay), (std::vector<std::string>{"Rewarded video", "1"}));
    engine::Button* close = CloseButton(overlay);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->gameObject().activeSelf()) << "no close before the ad's length";
    // 30 frames are half of the 1 s ad. The next 35 bring it to about 1.08 s, when the button
    // appears.
    Tick(30);
    EXPECT_FALSE(close->gameObject().activeSelf());
    Tick(35);
    EXPECT_TRUE(close->gameObject().activeSelf());

    heard.clear();
    int loadsBefore = net.rewardedLoads();
    // Closing ends the showing state at once, while the reward and the close are reported on the
    // next frame.
    close->onClick.Invoke();
    EXPECT_EQ(net.showing(), LocalAdShowing::None);
    EXPECT_TRUE(heard.empty());
    Tick();
    // The next video loads without delay, so its own callbacks may follow in the same frame. For
    // that reason only the first two names are compared.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 2),
              (std::vector<std::string>{"granted", "rewardedClosed"}));
    EXPECT_EQ(net.rewardedLoads(), loadsBefore + 1) << "the next video loads after the show";
    EXPECT_EQ(net.overlay(), nullptr);
}

TEST_F(LocalAdNetworkTest, SkippedRewardedVideoClosesWithoutAReward) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 0, .adSeconds = 5});
    Listen(net);
    net.Init("key");
    Tick();
    net.ShowRewardedVideo();
    Tick();
    heard.clear();
    // Passing false ends the show before the 5 s are over and without a reward, so the close
    // arrives with no grant before it.
    net.CloseNow(false);
    Tick();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "rewardedClosed");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "granted"), 0);
}

TEST_F(LocalAdNetworkTest, ShowingAnUnreadyInterstitialFailsAndAutoCloseEndsAds) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 0, .adSeconds = 0.5f, .autoClose = true});
    Listen(net);
    net.Init("key");
    // No interstitial has been requested yet. Unlike a rewarded video that is not ready, this show
    // is answered, with a failure on the next frame.
    net.ShowInterstitial();
    Tick();
    EXPECT_EQ(heard.back(), "interShowFailed");
    net.LoadInterstitial();
    Tick();
    net.ShowInterstitial();
    EXPECT_EQ(Texts(net.overlay()).front(), "Advertisement");
    // 40 frames are about 0.67 s, past the 0.5 s length, and autoClose then ends the ad without a
    // press.
    Tick(40);
    EXPECT_EQ(net.showing(), LocalAdShowing::None);
    EXPECT_EQ(heard.back(), "interClosed");
}

TEST_F(LocalAdNetworkTest, BannerStripShowsOnceLoadedAndHides) {
    LocalAdNetwork net({.fillRate = 1, .loadSeconds = 0, .adSeconds = 1});
    net.LoadBanner(engine::MediationBannerSize::Smart, engine::MediationBannerEdge::Top);
    EXPECT_FALSE(net.bannerVisible());
    Tick();
    EXPECT_TRUE(net.bannerVisible());
    // Hiding and displaying take effect inside the call, with no tick, and displaying brings the
    // loaded banner back without another load.
    net.HideBanner();
    EXPECT_FALSE(net.bannerVisible());
    net.DisplayBanner();
    EXPECT_TRUE(net.bannerVisible());

    LocalAdNetwork empty({.fillRate = 0, .loadSeconds = 0, .adSeconds = 1});
    Listen(empty);
    empty.LoadBanner(engine::MediationBannerSize::Smart, engine::MediationBannerEdge::Top);
    Tick();
    // The list can be compared as a whole because Init was not called on this network, so no
    // rewarded load adds a failure of its own.
    EXPECT_EQ(heard, std::vector<std::string>{"bannerLoadFailed"});
    EXPECT_FALSE(empty.bannerVisible());
}

}  // namespace
}  // namespace platform
