// The ad test panel's label through whole ad flows on a scripted network.
#include "vsdk/AdTesting.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/ads/AdsManager.h"
#include "vsdk/analytics/Runner.h"

namespace vsdk {
namespace {

// Members are built top down and destroyed bottom up, so the engine goes before the log capture
// and the kit reset. `net` is a borrowed pointer; PlatformServices owns the fake.
class AdTestingTest : public ::testing::Test {
protected:
    kittest::KitScope scope;
    kittest::LogCapture log;
    engine::Engine engine;
    kittest::FakeMediation* net = nullptr;
    AdTesting* panel = nullptr;
    engine::Text* label = nullptr;

    void SetUp() override {
        auto n = std::make_unique<kittest::FakeMediation>();
        net = n.get();
        engine::PlatformServices::Get().SetAdMediation(std::move(n));
        // The network must be in place before this, and the remote-config signal must come after
        // it, since that signal is what starts the ads.
        Runner::Run();
        KitHooks::FireRemoteLoaded();
        auto* obj = engine::GameObject::Create("AdTesting");
        panel = obj->AddComponent<AdTesting>();
        label = engine::GameObject::Create("Text", &obj->transform())->AddComponent<engine::Text>();
        panel->text = label;
        Tick();
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60);
    }
};

TEST_F(AdTestingTest, BannerButtonsNameWhatTheyDid) {
    panel->ShowBanner();
    EXPECT_EQ(label->text, "Show Banner");
    panel->HideBanner();
    EXPECT_EQ(label->text, "Hide Banner");
    EXPECT_EQ(net->Count("display"), 1);
    EXPECT_EQ(net->Count("hide"), 1);
}

// The closed callback alone does not settle the result: the label changes once a frame has passed,
// hence the Tick.
TEST_F(AdTestingTest, AClosedInterstitialAlwaysEndsInSuccess) {
    net->interstitialReady = true;
    panel->ShowInter();
    EXPECT_EQ(label->text, "Begin Inter");
    net->callbacks.interstitialClosed.Invoke();
    Tick();
    EXPECT_EQ(label->text, "Success Inter");
}

// `rewardedAvailable` stays false, so the reward request goes to the ready interstitial, and
// closing that counts as earning the reward.
TEST_F(AdTestingTest, RewardedFallbackToAnInterstitialEndsInSuccess) {
    net->interstitialReady = true;
    panel->ShowReward();
    EXPECT_EQ(net->Count("showInter"), 1);
    net->callbacks.interstitialClosed.Invoke();
    Tick();
    EXPECT_EQ(label->text, "Success Reward");
}

// No rewardedGranted callback is fired, so the decision made in the next frame finds no reward.
TEST_F(AdTestingTest, ARewardedVideoClosedBeforeItsRewardFails) {
    net->rewardedAvailable = true;
    panel->ShowReward();
    net->callbacks.rewardedClosed.Invoke();
    Tick();
    EXPECT_EQ(label->text, "Failed Reward");
}

// Both ready flags are false. The requests drop their callbacks, so no later frame can replace the
// label.
TEST_F(AdTestingTest, NothingReadyKeepsTheBeginLabels) {
    panel->ShowInter();
    Tick(3);
    EXPECT_EQ(label->text, "Begin Inter");
    panel->ShowReward();
    Tick(3);
    EXPECT_EQ(label->text, "Begin Reward");
}

}  // namespace
}  // namespace vsdk
