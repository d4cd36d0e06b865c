// The loading overlay: it stays up until both the tuning values and the consent gate are ready,
// then the game scene loads and the overlay fades out and hides, also after a long frame.
#include "game/ui/SceneFaded.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"

namespace game::test {
namespace {

using engine::GameObject;

// A configuration whose load the test decides.
class TestRemoteConfig : public RemoteConfig {
public:
    void MarkLoaded() { loaded = true; }
};

class SceneFadedTest : public ::testing::Test {
protected:
    engine::Engine engine;
    TestRemoteConfig* rc = nullptr;
    GlobalConfig* config = nullptr;
    SceneFaded* faded = nullptr;
    int gamePlayBuilds = 0;

    void SetUp() override {
        RemoteConfig::instance = nullptr;
        GlobalConfig::instance = nullptr;
        SceneFaded::instance = nullptr;
        auto& scenes = engine.scenes();
        scenes.RegisterScene("Loading", [this](engine::Scene&) { BuildLoading(); });
        scenes.RegisterScene("GamePlay", [this](engine::Scene&) {
            ++gamePlayBuilds;
            GameObject::Create("board");
        });
        scenes.LoadSceneAsync("Loading");
        engine.Tick(1.f / 60);
    }

    void BuildLoading() {
        GameObject* configObj = GameObject::Create("[GameConfig]");
        rc = configObj->AddComponent<TestRemoteConfig>();
        rc->SetEnabled(false);  // no fetch: the test marks the load
        config = configObj->AddComponent<GlobalConfig>();
        config->SetEnabled(false);  // no first-run setup: the test opens the gate
        engine::DontDestroyOnLoad(configObj);

        GameObject* root = GameObject::Create("[SceneFaded]");
        faded = root->AddComponent<SceneFaded>();
        GameObject* ui = GameObject::Create("LoadingUI", &root->transform());
        faded->loadingUI = ui;
        faded->canvasGroup = ui->AddComponent<engine::CanvasGroup>();
        faded->canvasGroup->alpha = 0.3f;  // Loading makes it opaque
        // Ends at 0.25, so a forced 0 at the end can be told from the curve's last value.
        faded->fadeCurve = engine::AnimationCurve::Linear(0, 1, 1, 0.25f);
        engine::DontDestroyOnLoad(root);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.f / 60);
    }
    std::string ActiveScene() { return engine.scenes().GetActiveScene().name; }
    bool OverlayShown() { return faded->loadingUI && faded->loadingUI->activeSelf(); }
    float Alpha() { return faded->canvasGroup->alpha; }
};

TEST_F(SceneFadedTest, OverlayStaysUpUntilTheConfigHasLoadedAndTheGateIsOpen) {
    struct Case {
        bool loaded, gate;
    };
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << "loaded " << c.loaded << " gate " << c.gate);
        if (c.loaded) rc->MarkLoaded();
        config->isCacheIrcConsent = c.gate;
        Frames(120);
        EXPECT_EQ(ActiveScene(), "Loading");
        EXPECT_EQ(gamePlayBuilds, 0);
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(Alpha(), 1.f);
    }
}

TEST_F(SceneFadedTest, GameSceneLoadsOnceReadyAndTheOverlayFadesOutOverHalfASecond) {
    Frames(10);
    rc->MarkLoaded();
    config->isCacheIrcConsent = true;
    int frames = 0;
    while (ActiveScene() != "GamePlay" && frames < 5) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(ActiveScene(), "GamePlay");
    EXPECT_EQ(gamePlayBuilds, 1);
    ASSERT_NE(SceneFaded::instance, nullptr) << "the overlay survives the scene load";

    std::vector<float> alphas{Alpha()};
    while (OverlayShown() && alphas.size() < 60) {
        Frames(1);
        alphas.push_back(Alpha());
    }
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Alpha(), 0.f);
    // 0.5 s of 1/60 s frames: about thirty samples, each lower than the one before.
    EXPECT_GE(alphas.size(), 30u);
    EXPECT_LE(alphas.size(), 32u);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    EXPECT_LT(alphas.front(), 1.f);
    Frames(30);
    EXPECT_EQ(gamePlayBuilds, 1) << "the wait loads the scene once";
}

TEST_F(SceneFadedTest, AFrameLongerThanTheFadeTakesOneLastSampleThenHidesAtZero) {
    rc->MarkLoaded();
    config->isCacheIrcConsent = true;
    Frames(3);
    ASSERT_EQ(ActiveScene(), "GamePlay");
    ASSERT_TRUE(OverlayShown());
    engine.clock().timeScale = 2;
    engine.Tick(0.3f);  // 0.6 s of game time
    EXPECT_TRUE(OverlayShown());
    EXPECT_FLOAT_EQ(Alpha(), 0.25f) << "the curve's value past its end";
    engine.Tick(1.f / 60);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Alpha(), 0.f);
}

}  // namespace
}  // namespace game::test
