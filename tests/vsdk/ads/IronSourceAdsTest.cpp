// The adapter's callback table: one "[IronSource] ..." line per callback, the slot it raises,
// the reloads it starts by itself, and the release of every subscription.
#include "vsdk/ads/IronSourceAds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/vsdk/KitTestSupport.h"

namespace vsdk {
namespace {

using kittest::FakeMediation;
using Strings = std::vector<std::string>;

// Tests the adapter alone, with no engine and no manager: the fixture fills the AdsServices slots
// itself and notes which are raised. `ads` is declared after `scope`, so the adapter is destroyed
// before the services are reset.
class IronSourceAdsTest : public ::testing::Test {
protected:
    kittest::KitScope scope;
    kittest::LogCapture log;
    FakeMediation* net = nullptr;
    std::unique_ptr<IronSourceAds> ads;
    Strings raised;

    void SetUp() override {
        auto n = std::make_unique<FakeMediation>();
        net = n.get();
        engine::PlatformServices::Get().SetAdMediation(std::move(n));
        ads = std::make_unique<IronSourceAds>();
        // Builds one handler per slot. Each keeps only the pointer to its name, which is fine for
        // string literals because they live as long as the program.
        auto record = [this](const char* slot) { return [this, slot] { raised.push_back(slot); }; };
        AdsServices::OnInterstitialAdOpenEvent = record("InterOpen");
        AdsServices::OnInterstitialAdCloseEvent = record("InterClose");
        AdsServices::OnInterstitialAdReadyEvent = record("InterReady");
        AdsServices::OnRewardedAdOpenEvent = record("RewardedOpen");
        AdsServices::OnRewardedAdCloseEvent = record("RewardedClose");
        AdsServices::OnRewardedAdReadyEvent = record("RewardedReady");
        AdsServices::OnRewardedAdLoadFailedEvent = record("RewardedLoadFailed");
        AdsServices::OnRewardedAdRewardedEvent = record("RewardedGranted");
        AdsServices::OnRewardedAdAvailabilityChangedEvent = [this](bool available) {
            raised.push_back(available ? "Available:true" : "Available:false");
        };
    }

    // Subscribes to all the callback groups, then drops the calls made during set-up so that tests
    // see just the reactions to callbacks.
    void InitAll() {
        ads->Init();
        ads->InitBanner();
        ads->InitInterstitial();
        ads->InitRewardedVideo();
        net->calls.clear();
    }
};

// Goes through every callback the adapter subscribes to. A failed or closed interstitial is
// reloaded by the adapter itself, and a failed banner is loaded again. The rewarded callbacks make
// no network call; they only pass the news on to a slot.
TEST_F(IronSourceAdsTest, EachCallbackLogsItsLineThenActs) {
    InitAll();
    auto& cb = net->callbacks;
    // The lambdas capture `cb` by reference, so the table is valid only while this network is
    // registered.
    struct Case {
        std::function<void()> fire;
        const char* line;  // null: no line
        Strings calls;     // calls the adapter makes on the network
        Strings slots;     // AdsServices slots raised
    } cases[] = {
        {[&] { cb.bannerLoadFailed.Invoke("e"); }, nullptr, {"banner:top"}, {}},
        {[&] { cb.interstitialOpened.Invoke(); },
         "[IronSource] OnInterstitialAdOpenEvent",
         {},
         {"InterOpen"}},
        {[&] { cb.interstitialLoadFailed.Invoke("e"); },
         "[IronSource] OnInterstitialAdLoadFailedEvent",
         {"loadInter"},
         {}},
        {[&] { cb.interstitialShowFailed.Invoke("e"); },
         "[IronSource] OnInterstitialAdShowFailedEvent",
         {"loadInter"},
         {}},
        {[&] { cb.interstitialClosed.Invoke(); },
         "[IronSource] OnInterstitialAdCloseEvent",
         {"loadInter"},
         {"InterClose"}},
        {[&] { cb.interstitialReady.Invoke(); },
         "[IronSource] OnInterstitialAdReadyEvent",
         {},
         {"InterReady"}},
        {[&] { cb.rewardedOpened.Invoke(); },
         "[IronSource] OnRewardedAdOpenEvent",
         {},
         {"RewardedOpen"}},
        {[&] { cb.rewardedClosed.Invoke(); },
         "[IronSource] OnRewardedAdCloseEvent",
         {},
         {"RewardedClose"}},
        {[&] { cb.rewardedReady.Invoke(); },
         "[IronSource] OnRewardedAdReadyEvent",
         {},
         {"RewardedReady"}},
        {[&] { cb.rewardedLoadFailed.Invoke("e"); },
         "[IronSource] OnRewardedAdLoadFailedEvent",
         {},
         {"RewardedLoadFailed"}},
        {[&] { cb.rewardedGranted.Invoke("p"); },
         "[IronSource] OnRewardedAdRewardedEvent",
         {},
         {"RewardedGranted"}},
        {[&] { cb.rewardedAvailable.Invoke(false); },
         "[IronSource] OnRewardedAdAvailabilityChangedEvent",
         {},
         {"Available:true"}},
    };
    // The three records are cleared before each case, so whatever is found afterwards came from
    // this one callback.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "banner load failed");
        log.lines.clear();
        net->calls.clear();
        raised.clear();
        c.fire();
        // Compares the complete list of lines, so an extra line fails the case as much as a
        // missing one.
        EXPECT_EQ(log.Texts(), c.line ? Strings{c.line} : Strings{});
        EXPECT_EQ(net->calls, c.calls);
        EXPECT_EQ(raised, c.slots);
    }
}

// Covers two ways of going quiet. With the slots cleared the adapter still does its own work, so a
// close still reloads; after OnDestroy the callbacks no longer reach it at all.
TEST_F(IronSourceAdsTest, EmptySlotsAreNotRaisedAndReleaseRemovesAllTwelveSubscriptions) {
    EXPECT_FALSE(ads->UseBanner());
    InitAll();
    EXPECT_TRUE(ads->UseBanner());
    // One subscription for each callback in the table of the test above: one for the banner, five
    // for interstitials and six for rewarded videos.
    EXPECT_EQ(ads->subscriptionCount(), 12u);

    AdsServices::Clear();
    net->callbacks.interstitialClosed.Invoke();  // must not call an empty slot
    EXPECT_EQ(net->calls, Strings{"loadInter"});

    ads->OnDestroy();
    EXPECT_EQ(ads->subscriptionCount(), 0u);
    // Clears the reload from the earlier close as well as any shutdown lines. Then one callback
    // from each of the three groups is fired, so a group that was not released would show up.
    log.lines.clear();
    net->calls.clear();
    net->callbacks.interstitialClosed.Invoke();
    net->callbacks.bannerLoadFailed.Invoke("e");
    net->callbacks.rewardedAvailable.Invoke(true);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(net->calls.empty());
}

// Setting a new network destroys the old one while the adapter still holds subscriptions to it.
// OnDestroy has to drop them without calling into the old object, and the count must still reach
// 0.
TEST_F(IronSourceAdsTest, AReplacedNetworkIsNotTouchedOnRelease) {
    InitAll();
    engine::PlatformServices::Get().SetAdMediation(std::make_unique<FakeMediation>());
    net = nullptr;  // gone with its subscriptions
    ads->OnDestroy();
    EXPECT_EQ(ads->subscriptionCount(), 0u);
}

}  // namespace
}  // namespace vsdk
