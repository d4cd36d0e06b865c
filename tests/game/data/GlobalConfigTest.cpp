// Saved progress: first and second start, coin and price clamping, sound, formation storage
// and the flush at quit.
#include "game/data/GlobalConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameDefine.h"
#include "game/data/RemoteConfig.h"
#include "game/data/Util.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using game::CharacterType;
using game::GlobalConfig;
using game::RemoteConfig;

// Permission missing until granted by the test; records what the game asks for.
struct FakeNotifications : engine::ILocalNotifications {
    // Checks how saved progress behaves over one or more app starts, played on a single engine
    // whose preferences stay in place between them. StartApp() removes the former scene object,
    // builds a new one with the tuning component and then the config, and runs one frame. Values
    // stored before StartApp() therefore meet the checks made when the config is created, while
    // values stored after it are seen by a config already running. The notification double also
    // outlives each start, so its counts add up over a test.
    bool granted = false;
    int requests = 0;
    int cancels = 0;
    std::vector<engine::LocalNotification> scheduled;
    bool HasPermission(const std::string& p) const override {
        return granted && p == "android.permission.POST_NOTIFICATIONS";
    }
    // Counts the request but grants nothing, so the next start finds the permission still missing.
    void RequestPermission(const std::string& p) override {
        if (p == "android.permission.POST_NOTIFICATIONS") ++requests;
    }
    void CancelAll() override {
        ++cancels;
        // This also fails if a later start cancels again, because by then the reminders of the
        // first are in the list.
        EXPECT_TRUE(scheduled.empty()) << "cancel comes before scheduling";
    }
    void Schedule(const engine::LocalNotification& n) override { scheduled.push_back(n); }
};

class GlobalConfigTest : public ::testing::Test {
protected:
    GlobalConfigTest() {
        // A title set in the environment of the test run would replace the default that the tests
        // expect.
        unsetenv("MERGEBOARD_NOTIFICATION_TITLE");
        auto fake = std::make_unique<FakeNotifications>();
        // The platform services own the double after the move; this plain pointer is kept to read
        // its counts and is valid as long as the engine keeps it.
        notifications = fake.get();
        engine.platform().notifications = std::move(fake);
        // With the service gone, the tuning values are those the tests write into the component's
        // fields.
        engine.platform().remoteConfig.reset();
        engine.resources().RegisterText("Configs/LvDesign", R"({"liLvData":[{}]})");
    }

    // One app start: the loading scene's two components, then their scene start.
    GlobalConfig* StartApp(int startCoin = 500) {
        if (scene) {
            engine::Destroy(scene);
            // Destruction completes during a frame. Without this one, the old config would still
            // be alive when the new one is created.
            engine.Tick(1.f / 60);
        }
        scene = engine::GameObject::Create("[Config]");
        // The tuning component comes first and gets its value before the config exists, so the
        // config finds it whenever it grants the start coins.
        scene->AddComponent<RemoteConfig>()->StartCoin = startCoin;
        GlobalConfig* config = scene->AddComponent<GlobalConfig>();
        engine.Tick(1.f / 60);
        return config;
    }
    // Usable only after StartApp(), which creates the instance.
    RemoteConfig& rc() { return *RemoteConfig::instance; }

    engine::Engine engine;
    FakeNotifications* notifications = nullptr;
    // The object of the current start. A test that destroys it must set this to null, or the next
    // StartApp() would destroy it a second time.
    engine::GameObject* scene = nullptr;
};

TEST_F(GlobalConfigTest, FreshInstallGrantsStartCoinsFirstCardsAndEightReminders) {
    GlobalConfig* config = StartApp();
    EXPECT_EQ(GlobalConfig::instance, config);
    EXPECT_EQ(config->GetCoin(), 500.f);
    EXPECT_EQ(config->GetDinoPrice(), 160.f);
    EXPECT_EQ(config->GetCharPrice(), 160.f);
    EXPECT_EQ(config->GetLv(), 0);
    EXPECT_TRUE(config->isTurnOnSound);
    EXPECT_TRUE(config->isCacheIrcConsent);
    EXPECT_TRUE(game::Util::IsUnlock(CharacterType::DINOSAUR, 0));
    EXPECT_TRUE(game::Util::IsUnlock(CharacterType::CHARACTER, 0));
    EXPECT_FALSE(game::Util::IsUnlock(CharacterType::DINOSAUR, 1));
    EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), -1);
    EXPECT_EQ(GlobalConfig::GetDailyGiftDate(), "");
    // Nothing was ever stored, which is a different answer from a stored formation without units.
    EXPECT_FALSE(config->LoadAllyData().has_value());

    EXPECT_EQ(notifications->requests, 1);
    EXPECT_EQ(notifications->cancels, 1);
    // Must hold before the loop, which indexes eight entries.
    ASSERT_EQ(notifications->scheduled.size(), 8u);
    // Day 1, then every second day from 2 to 14, which makes eight.
    const int days[] = {1, 2, 4, 6, 8, 10, 12, 14};
    for (size_t i = 0; i < 8; ++i) {
        const auto& n = notifications->scheduled[i];
        EXPECT_EQ(n.delayDays, days[i]);
        EXPECT_EQ(n.title, "mergeboard");
        EXPECT_EQ(n.text, "Come get your free coins");
        EXPECT_EQ(n.smallIcon, "icon_1");
        EXPECT_EQ(n.largeIcon, "icon_0");
        EXPECT_EQ(n.customData, "");
    }
    // This stored mark is what keeps the next start from scheduling the reminders again.
    EXPECT_EQ(PlayerPrefs::GetInt("is_set_up_notification"), 1);
}

TEST_F(GlobalConfigTest, StartCoinsComeFromTheTuningValueInForce) {
    EXPECT_EQ(StartApp(42)->GetCoin(), 42.f);
}

TEST_F(GlobalConfigTest, SecondStartAddsNothingButUnlocksFirstCardsAndAsksPermissionAgain) {
    StartApp();
    // 300 differs from the start amount, so a second grant would show, whether it replaced the
    // balance or was added to it. The two cards are locked in different ways, one by a stored 0
    // and one by a missing key, and both must be unlocked again.
    PlayerPrefs::SetFloat("coin", 300.f);
    PlayerPrefs::SetInt("DinoUnlock0", 0);
    PlayerPrefs::DeleteKey("CharUnlock0");
    GlobalConfig* config = StartApp();
    EXPECT_EQ(config->GetCoin(), 300.f);
    EXPECT_TRUE(game::Util::IsUnlock(CharacterType::DINOSAUR, 0));
    EXPECT_TRUE(game::Util::IsUnlock(CharacterType::CHARACTER, 0));
    // The permission was never granted, so each start asks once more, while the reminders were set
    // up only by the first.
    EXPECT_EQ(notifications->requests, 2);
    EXPECT_EQ(notifications->cancels, 1);
    EXPECT_EQ(notifications->scheduled.size(), 8u);

    notifications->granted = true;
    StartApp();
    EXPECT_EQ(notifications->requests, 2) << "a held permission is not asked for";
}

TEST_F(GlobalConfigTest, NotificationTitleIsASetting) {
    // Set before the start, because the title is used when the reminders are scheduled, and
    // removed right after it so that no later test sees it.
    setenv("MERGEBOARD_NOTIFICATION_TITLE", "Board time", 1);
    StartApp();
    unsetenv("MERGEBOARD_NOTIFICATION_TITLE");
    ASSERT_FALSE(notifications->scheduled.empty());
    EXPECT_EQ(notifications->scheduled[0].title, "Board time");
}

TEST_F(GlobalConfigTest, CoinUpdatesAreFlooredAndClamped) {
    GlobalConfig* config = StartApp();
    // The sum is rounded down and never goes below 0, with or without ClampCoin: 10 + 0.7 stays
    // 10, 10 - 0.5 becomes 9 and 300 - 1000 becomes 0. The upper limit of 1e17 applies only with
    // ClampCoin on. The unlimited sum is written as a float addition, so that it rounds as the
    // stored one does.
    struct Case {
        float balance, change;
        int clampCoin;
        float stored;
    } cases[] = {
        {300.f, -1000.f, 0, 0.f}, {10.f, 0.7f, 0, 10.f},    {10.f, -0.5f, 0, 9.f},
        {0.f, 0.f, 0, 0.f},       {9e16f, 5e16f, 1, 1e17f}, {9e16f, 5e16f, 0, 9e16f + 5e16f},
        {300.f, -1000.f, 1, 0.f},
    };
    for (const Case& c : cases) {
        rc().ClampCoin = c.clampCoin;
        PlayerPrefs::SetFloat("coin", c.balance);
        config->UpdateCoin(c.change);
        EXPECT_EQ(config->GetCoin(), c.stored)
            << c.balance << " + " << c.change << " clamp " << c.clampCoin;
    }
}

TEST_F(GlobalConfigTest, CoinsAndPricesNeverBecomeNaNOrInfinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    engine::test::LogCapture log;
    // Stored values the game cannot play with are repaired when the component is created.
    PlayerPrefs::SetInt(game::GameDefine::is_first_opened, 1);
    PlayerPrefs::SetFloat("coin", nan);
    PlayerPrefs::SetFloat("dinoPrice", -inf);
    PlayerPrefs::SetFloat("charPrice", 320.f);
    GlobalConfig* config = StartApp();
    EXPECT_EQ(config->GetCoin(), 0.f);
    EXPECT_EQ(config->GetDinoPrice(), 160.f);
    EXPECT_EQ(config->GetCharPrice(), 320.f);
    // Two errors for three planted values: the price of 320 is playable, so it is kept and not
    // reported.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("stored coin is NaN"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("dinoPrice"), std::string::npos) << log.errors[1];

    // A NaN change leaves the balance alone. 3e38 + 3e38 exceeds the largest float, about 3.4e38,
    // and would become infinite, so the largest finite value is stored instead.
    struct Case {
        float balance, change, stored;
    } cases[] = {{50.f, nan, 50.f},
                 {50.f, inf, std::numeric_limits<float>::max()},
                 {3e38f, 3e38f, std::numeric_limits<float>::max()},
                 {50.f, -inf, 0.f}};
    for (const Case& c : cases) {
        PlayerPrefs::SetFloat("coin", c.balance);
        config->UpdateCoin(c.change);
        EXPECT_EQ(config->GetCoin(), c.stored) << c.balance << " + " << c.change;
    }
    // The price ends at 160, which is both the value stored before and the first price; an
    // infinite one is cut to the largest float.
    config->SetDinoPrice(nan);
    EXPECT_EQ(config->GetDinoPrice(), 160.f);
    config->SetCharPrice(inf);
    EXPECT_EQ(config->GetCharPrice(), std::numeric_limits<float>::max());
}

TEST_F(GlobalConfigTest, TheLevelIndexNeverOverflows) {
    GlobalConfig* config = StartApp();
    // Stored after the start, since creating the config would repair it. Adding one to the largest
    // int is undefined behaviour, so the result is held at one below it.
    PlayerPrefs::SetInt("lv", std::numeric_limits<int>::max());
    config->IncreaseLv();
    EXPECT_EQ(config->GetLv(), std::numeric_limits<int>::max() - 1);
    // IncreaseLv() itself does not lift a negative index to 0; it only adds one.
    PlayerPrefs::SetInt("lv", -7);
    config->IncreaseLv();
    EXPECT_EQ(config->GetLv(), -6);
}

// Each stored value the game cannot play with is repaired once, when the component is created,
// with one error naming its key and what was wrong; the next start finds nothing to repair.
TEST_F(GlobalConfigTest, UnplayableStoredPricesAndLevelsAreRepairedOnceWithTheKeyNamed) {
    struct Case {
        const char* key;
        // The alternative held decides whether the key is written and read as an int or as a
        // float, so both values of a case must have the type the game stores under that key.
        std::variant<int, float> stored, repaired;
        const char* said;
    } cases[] = {
        {"dinoPrice", 0.f, 160.f, "the stored dinoPrice is 0, outside 1 to"},
        {"charPrice", -0.f, 160.f, "the stored charPrice is 0, outside 1 to"},
        {"charPrice", -40.f, 160.f, "the stored charPrice is -40, outside 1 to"},
        {"lv", std::numeric_limits<int>::max(), GlobalConfig::kMaxStoredLv,
         "the stored lv is 2147483647, past the largest level index kept, 999999999"},
        {"lv", -7, 0, "the stored lv is -7, below the first level index 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        PlayerPrefs::SetInt(game::GameDefine::is_first_opened, 1);
        if (const int* i = std::get_if<int>(&c.stored))
            PlayerPrefs::SetInt(c.key, *i);
        else
            PlayerPrefs::SetFloat(c.key, std::get<float>(c.stored));
        {
            // The inner block ends this capture before the one for the second start begins, so
            // each sees the errors of its own start.
            engine::test::LogCapture log;
            StartApp();
            // The other keys are unset or playable, so the planted value must account for the only
            // error.
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find(c.said), std::string::npos) << log.errors[0];
            // These values are finite but out of range, and the message must not call them NaN.
            EXPECT_EQ(log.errors[0].find("not a number"), std::string::npos) << log.errors[0];
        }
        // The fallback of -1 tells a key that was repaired to 0 from one that is missing.
        if (const int* i = std::get_if<int>(&c.repaired))
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), *i);
        else
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.f), std::get<float>(c.repaired));
        engine::test::LogCapture again;
        StartApp();
        // errors[0] is read only if the check fails, when the list has an entry; googletest does
        // not evaluate the message otherwise.
        EXPECT_TRUE(again.errors.empty()) << again.errors[0];
        // Otherwise the repaired value would still be stored when the next case starts.
        PlayerPrefs::DeleteKey(c.key);
    }
    // The repaired largest level still moves on with a win.
    PlayerPrefs::SetInt("lv", std::numeric_limits<int>::max());
    engine::test::LogCapture log;
    GlobalConfig* config = StartApp();
    config->IncreaseLv();
    // 2147483647 is repaired to 999999999 at the start, and the win makes it 1000000000, which
    // still fits an int.
    EXPECT_EQ(config->GetLv(), GlobalConfig::kMaxStoredLv + 1);
}

TEST_F(GlobalConfigTest, PricesAreFlooredAndClampedOnlyWithClampCoin) {
    GlobalConfig* config = StartApp();
    // Rounding goes down, not toward zero, so -5.5 becomes -6. ClampCoin alone limits a price to 0
    // through 1e17, and ClampDinoPrice lowers the top to 2.5e16, but only together with ClampCoin:
    // the last case keeps 1e18. Both flags act on both prices, so one expected value serves for
    // the two.
    struct Case {
        int clampCoin, clampDinoPrice;
        float value, stored;
    } cases[] = {
        {0, 0, 170.9f, 170.f}, {0, 0, -5.5f, -6.f},    {1, 0, -5.f, 0.f},
        {1, 0, 1e18f, 1e17f},  {1, 1, 1e18f, 2.5e16f}, {0, 1, 1e18f, 1e18f},
    };
    for (const Case& c : cases) {
        rc().ClampCoin = c.clampCoin;
        rc().ClampDinoPrice = c.clampDinoPrice;
        config->SetDinoPrice(c.value);
        config->SetCharPrice(c.value);
        EXPECT_EQ(config->GetDinoPrice(), c.stored) << c.value;
        EXPECT_EQ(config->GetCharPrice(), c.stored) << c.value;
    }
}

TEST_F(GlobalConfigTest, LevelSoundAndDailyGiftPersist) {
    GlobalConfig* config = StartApp();
    config->IncreaseLv();
    config->IncreaseLv();
    config->TurnOffSound();
    EXPECT_FALSE(config->isTurnOnSound);
    GlobalConfig::SetDailyGiftNumber(3);
    GlobalConfig::SetDailyGiftDate("2024-05-01 10:00:00");
    // The old component is gone after this, so what follows can come only from the stored values.
    config = StartApp();
    EXPECT_EQ(config->GetLv(), 2);
    EXPECT_FALSE(config->isTurnOnSound);
    EXPECT_EQ(GlobalConfig::GetDailyGiftNumber(), 3);
    EXPECT_EQ(GlobalConfig::GetDailyGiftDate(), "2024-05-01 10:00:00");
    config->TurnOnSound();
    EXPECT_EQ(PlayerPrefs::GetInt("is_turn_on_sound"), 1);
    EXPECT_TRUE(config->isTurnOnSound);
}

// The readers that run without a live config (tests, tools, the frames before the loading
// scene) get one answer, not the saved values of a config that is gone.
TEST_F(GlobalConfigTest, StaticReadersFollowTheLiveConfigThenFallBack) {
    GlobalConfig* config = StartApp();
    config->IncreaseLv();
    config->IncreaseLv();
    config->TurnOnSound();
    // Two wins make the level 2, which differs from the fallback of 0 checked further down.
    EXPECT_EQ(GlobalConfig::LvOrFirst(), 2);
    EXPECT_TRUE(GlobalConfig::SoundOn());
    EXPECT_TRUE(GlobalConfig::ConsentGateOpen());
    engine::Destroy(scene);
    scene = nullptr;
    engine.Tick(1.f / 60);
    // From here on the preferences still hold level 2 and the sound switched on, so the answers
    // below show that the readers do not go to them.
    ASSERT_EQ(GlobalConfig::instance, nullptr);
    EXPECT_EQ(GlobalConfig::LvOrFirst(), 0) << "the saved level needs a live config";
    EXPECT_FALSE(GlobalConfig::SoundOn());
    EXPECT_FALSE(GlobalConfig::ConsentGateOpen());
}

TEST_F(GlobalConfigTest, EmptyFormationIsStoredAndLoadsAsEmptyNotNone) {
    GlobalConfig* config = StartApp();
    config->SaveAllyData();  // no battle in play: no units
    // The list is written even without units, which lets a later load tell an empty formation from
    // one never saved.
    EXPECT_EQ(PlayerPrefs::GetString("AllyData"), R"({"liAOData":[]})");
    auto loaded = config->LoadAllyData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->liAOData.empty());
}

TEST_F(GlobalConfigTest, SavedFormationLoadsBackIgnoringUnknownKeys) {
    GlobalConfig* config = StartApp();
    // The keys are out of order, and "extra" and "hp" are unknown to the reader. Written out
    // again, the entries keep their order, the unknown keys are gone and each entry reads type,
    // lv, posIndex.
    PlayerPrefs::SetString(
        "AllyData", R"({"extra":1,"liAOData":[{"posIndex":13,"lv":2,"type":"DINOSAUR","hp":5},)"
                    R"({"type":"CHARACTER","lv":10,"posIndex":0}]})");
    auto loaded = config->LoadAllyData();
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->liAOData.size(), 2u);
    EXPECT_EQ(engine::ToJson(*loaded), R"({"liAOData":[{"type":"DINOSAUR","lv":2,"posIndex":13},)"
                                       R"({"type":"CHARACTER","lv":10,"posIndex":0}]})");
    PlayerPrefs::SetString("AllyData", "{}");
    ASSERT_TRUE(config->LoadAllyData().has_value());
    EXPECT_TRUE(config->LoadAllyData()->liAOData.empty()) << "a missing list reads as empty";
}

TEST_F(GlobalConfigTest, PreferencesAreFlushedAtQuitAndWhenTheComponentGoes) {
    GlobalConfig* config = StartApp();
    config->UpdateCoin(5.f);
    // Without a pending change the check after the quit signal would pass even if nothing had been
    // flushed.
    ASSERT_TRUE(engine.prefs().HasUnsavedChanges());
    engine.platform().application.quitting.Invoke();
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    // A second change, so that the flush on destruction is seen apart from the one at quit.
    config->UpdateCoin(5.f);
    engine::Destroy(scene);
    scene = nullptr;
    engine.Tick(1.f / 60);
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    EXPECT_EQ(GlobalConfig::instance, nullptr);
    // A handler still registered here would be called on a destroyed component.
    engine.platform().application.quitting.Invoke();  // no handler left behind
}

}  // namespace
