// The game scene as the app builds it, with the real HUD and result screen, on a scripted ad
// network whose rewarded video can be watched to the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../content/ContentTestSupport.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "platform/ads/LocalAttributionLog.h"
#include "platform/ads/LocalBannerAds.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/KitHooks.h"
#include "vsdk/analytics/Runner.h"

namespace game::test {

class HudScene : public ::testing::Test {
protected:
    kittest::KitScope kit;
    content::test::ErrorLog log;
    engine::Engine engine;
    kittest::FakeMediation* net = nullptr;

    void SetUp() override {
        content::test::ResetGameInstances();
        auto n = std::make_unique<kittest::FakeMediation>();
        net = n.get();
        engine::PlatformServices::Get().SetAdMediation(std::move(n));
        engine::PlatformServices::Get().SetConsent(std::make_unique<kittest::FakeConsent>());
        engine::PlatformServices::Get().SetBannerAds(std::make_unique<platform::LocalBannerAds>(
            platform::LocalBannerAdsSettings{.fail = false, .loadSeconds = 0}));
        engine::PlatformServices::Get().SetAttribution(
            std::make_unique<platform::LocalAttributionLog>(""));
        engine.screenWidth = 1080;
        engine.screenHeight = 1920;
        engine.resources().SetRoot(std::string(MERGEBOARD_SOURCE_DIR) + "/resources");
        content::RegisterContent();
    }
    void TearDown() override { content::test::ResetGameInstances(); }

    // Loads the scene on saved level `lv` with `coins`, and waits for the level to be prepared.
    void Begin(int lv, float coins) {
        engine::PlayerPrefs::SetInt("is_first_opened", 1);
        engine::PlayerPrefs::SetInt("lv", lv);
        engine::PlayerPrefs::SetFloat("coin", coins);
        vsdk::Runner::Run();
        engine.scenes().LoadSceneAsync("GamePlay");
        for (int i = 0; i < 240 && !Ready(); ++i) Tick();
        ASSERT_TRUE(Ready());
        vsdk::KitHooks::FireRemoteLoaded();
        Tick();
        ui = UIController::instance;
        bm = BattleManager::instance;
    }
    static bool Ready() {
        BattleManager* b = BattleManager::instance;
        return b && UIController::instance && !b->liAllyPos.empty() &&
               b->liAllyPosObj.size() == b->liAllyPos.size() && b->state == G_STATE::PREPARE;
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.f / 60);
    }
    // Presses the pressable button bound to `handler` as a tap would; false when none can be.
    bool Click(const std::string& handler) {
        for (engine::Button* b : engine.ui().FindButtons(handler))
            if (b->IsPressable()) {
                b->onClick.Invoke();
                return true;
            }
        return false;
    }
    // The network plays the rewarded video to the end; the reward comes a frame later.
    void WatchRewarded() {
        net->callbacks.rewardedOpened.Invoke();
        net->callbacks.rewardedGranted.Invoke("p");
        net->callbacks.rewardedClosed.Invoke();
        Tick(2);
    }
    float Coins() const { return engine::PlayerPrefs::GetFloat("coin"); }
    int Units() const {
        int n = 0;
        for (BattleObj* u : bm->liAllyPosObj) n += u != nullptr;
        return n;
    }

    UIController* ui = nullptr;
    BattleManager* bm = nullptr;
};

}  // namespace game::test
