// The idle interstitial: with the mode on, an untouched screen asks the ads manager for an
// interstitial every Ad_DelayBetweenFS seconds; a finger on the screen holds the timer at zero;
// with the mode off nothing is ever asked. Frames of a quarter second keep the sums exact.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/CountDownDontTouch.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/ads/AdsManager.h"

namespace game::test {
namespace {

constexpr float kFrame = 0.25f;

// Keeps the values of every interstitial shown.
struct ShowLog : engine::IAttributionAnalytics {
    std::vector<engine::AttributionValues> shows;
    void SendEvent(const std::string& name,
                   const std::optional<engine::AttributionValues>& values) override {
        if (name == "vantor_game_ad_show" && values) shows.push_back(*values);
    }
};

class IdleTest : public ::testing::Test {
protected:
    kittest::KitScope kit;
    ShowLog* shows = nullptr;
    engine::Engine engine;
    RemoteConfig* rc = nullptr;
    CountDownDontTouch* idle = nullptr;

    void SetUp() override {
        RemoteConfig::instance = nullptr;
        GlobalConfig::instance = nullptr;
        auto mediation = std::make_unique<kittest::FakeMediation>();
        mediation->interstitialReady = true;
        engine::PlatformServices::Get().SetAdMediation(std::move(mediation));
        auto log = std::make_unique<ShowLog>();
        shows = log.get();
        engine::PlatformServices::Get().SetAttribution(std::move(log));
        vsdk::KitHooks::Current().savedLevel = [] { return 4; };
        engine::PlayerPrefs::SetInt("lv", 4);

        engine.BeginDeferAwake();
        engine::GameObject* managers = engine::GameObject::Create("managers");
        rc = managers->AddComponent<RemoteConfig>();
        rc->SetEnabled(false);  // no remote load
        managers->AddComponent<GlobalConfig>()->SetEnabled(false);
        idle = engine::GameObject::Create("CountDownDontTouch")->AddComponent<CountDownDontTouch>();
        engine.EndDeferAwake();
    }
    void TearDown() override {
        RemoteConfig::instance = nullptr;
        GlobalConfig::instance = nullptr;
    }

    int Requests() { return vsdk::AdsManager::Instance()->nextGameCount; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
};

TEST_F(IdleTest, ModeOffNeverAsksHoweverLongTheScreenIsLeftAlone) {
    rc->CountTimeDontTouchMode = 0;
    rc->Ad_DelayBetweenFS = 30;
    Frames(1000);
    EXPECT_EQ(idle->time, 0.f);
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(shows->shows.empty());
}

TEST_F(IdleTest, UntouchedScreenAsksAtEachDelayWithTheNextLevelAndNormalDifficulty) {
    rc->CountTimeDontTouchMode = 1;
    rc->Ad_DelayBetweenFS = 30;
    // Frame number (1-based) after which the request count is checked.
    struct Check {
        int frame;
        int requests;
    };
    int done = 0;
    for (Check c : {Check{119, 0}, Check{120, 1}, Check{239, 1}, Check{240, 2}}) {
        SCOPED_TRACE(c.frame);
        Frames(c.frame - done);
        done = c.frame;
        EXPECT_EQ(Requests(), c.requests);
    }
    EXPECT_EQ(idle->time, 0.f);
    ASSERT_EQ(shows->shows.size(), 2u);
    const engine::AttributionValues& v = shows->shows[0];
    auto value = [&v](const std::string& key) {
        for (const auto& [k, val] : v)
            if (k == key) return val;
        return std::string("<none>");
    };
    EXPECT_EQ(value("af_type"), "interstitial");
    EXPECT_EQ(value("af_level"), "5");
    EXPECT_EQ(value("af_difficulty"), "normal");
    EXPECT_EQ(value("af_where"), "not_specified") << "no placement";
}

TEST_F(IdleTest, FingerOnTheScreenHoldsTheTimerAtZero) {
    rc->CountTimeDontTouchMode = 1;
    rc->Ad_DelayBetweenFS = 30;
    Frames(100);  // 25 s untouched
    engine.input().SetPointer(true, {500, 500});
    for (int i = 0; i < 200; ++i) {
        engine.Tick(kFrame);
        ASSERT_EQ(idle->time, 0.f) << "frame " << i;
    }
    engine.input().SetPointer(false, {500, 500});
    Frames(119);  // the release frame starts the count again
    EXPECT_EQ(Requests(), 0);
    Frames(1);
    EXPECT_EQ(Requests(), 1);
}

}  // namespace
}  // namespace game::test
