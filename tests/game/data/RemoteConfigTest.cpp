// The game's tuning values: defaults, the level design and its fallbacks, the merge rules over
// the real field table, and a duplicate component.
#include "game/data/RemoteConfig.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/data/RemoteConfigScene.h"
#include "tests/vsdk/config/FakeRemoteConfigService.h"

namespace {

using game::RemoteConfig;

// The second level lists its keys in another order and has an unknown one, and neither level has
// liAOData, so reading must not depend on key order or on a complete set of keys.
constexpr const char* kBuiltIn =
    R"({"liLvData":[{"lv":1,"liEOData":[{"type":"DINOSAUR","lv":1,"posIndex":2}],"lvInfo":1},)"
    R"({"lvInfo":2,"liEOData":[],"lv":2,"unknown":true}]})";

class RemoteConfigTest : public game::test::RemoteConfigScene {
protected:
    // The component wakes here but loads only with the next frame, so a test body can still look
    // at the defaults or set served values and resources before it calls Load.
    RemoteConfigTest() : RemoteConfigScene(kBuiltIn) { AddRemoteConfig(); }
};

TEST_F(RemoteConfigTest, DefaultsBeforeTheLoad) {
    EXPECT_EQ(RemoteConfig::instance, rc);
    EXPECT_EQ(rc->StartCoin, 500);
    EXPECT_EQ(rc->YSelected, 1.f);
    EXPECT_EQ(rc->CoinSpawnRatio, 1.25f);
    EXPECT_EQ(rc->Ad_DelayBetweenRVAndFS, 15.f);
    EXPECT_EQ(rc->lvLimitAtkPrice, 20);
    EXPECT_EQ(rc->LvShowDailyGift, 4);
    EXPECT_EQ(rc->TimeInterIG, 30);
    EXPECT_TRUE(rc->enableRemoteSync);
    EXPECT_FALSE(rc->configLvDesign.has_value());
    // Every field is in the table once, the level design object excepted.
    std::set<std::string> names;
    // insert reports false in `second` for a name already in the set, so a repeated field is named
    // in the failure. The size below counts distinct names and has to change when a field is added
    // to the table.
    for (const auto& f : rc->Fields()) EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_EQ(names.size(), 42u);
    EXPECT_EQ(names.count("configLvDesign"), 0u);
}

TEST_F(RemoteConfigTest, TuningIsTheLiveValuesThenTheDefaults) {
    // The fields are written straight to the component, with no load, to show that Tuning reads
    // the live object.
    rc->CoinSpawnRatio = 2.5f;
    rc->TimeDelayNoThank = 1.f;
    EXPECT_EQ(RemoteConfig::Tuning().CoinSpawnRatio, 2.5f);
    EXPECT_EQ(RemoteConfig::Tuning().TimeDelayNoThank, 1.f);
    EXPECT_EQ(game::RemoteTuning::Defaults().CoinSpawnRatio, 1.25f) << "the defaults stay put";
    // Once the instance is gone, Tuning answers from the defaults: 1.25 and 5, not the 2.5 and 1
    // set above.
    engine::Destroy(&rc->gameObject());
    engine.Tick(1.f / 60);
    ASSERT_EQ(RemoteConfig::instance, nullptr);
    EXPECT_EQ(RemoteConfig::Tuning().CoinSpawnRatio, 1.25f);
    EXPECT_EQ(RemoteConfig::Tuning().TimeDelayNoThank, 5.f);
    EXPECT_FALSE(RemoteConfig::HasLoaded());
}

TEST_F(RemoteConfigTest, LevelDesignComesFromTheRemoteValueOrFallsBack) {
    constexpr const char* kThree = R"({"liLvData":[{},{},{"lvInfo":2}]})";
    // The sources are tried in order: the remote text, the built-in design, then a single level as
    // the last resort. A remote design counts as bad when it does not parse, when its level list
    // is empty or when that list is not an array; each of these logs an error and moves on to the
    // next source.
    struct Case {
        const char* remote;
        const char* builtIn;  // null: no resource
        size_t levels;
        bool error;
    } cases[] = {
        {"", kBuiltIn, 2, false},
        {kThree, kBuiltIn, 3, false},
        {"{not json", kBuiltIn, 2, true},
        {R"({"liLvData":[]})", kBuiltIn, 2, true},
        {R"({"liLvData":7})", kBuiltIn, 2, true},
        {"", nullptr, 1, true},
        {"[1]", R"({"liLvData":[]})", 1, true},
    };
    for (const Case& c : cases) {
        // A new capture for each round keeps the errors of one case out of the check of the next.
        engine::test::LogCapture log;
        engine.resources().RegisterText("Configs/LvDesign", c.builtIn ? c.builtIn : "");
        rc->LvDesign = c.remote;
        // Called directly, without a load, so every round parses again and replaces the design of
        // the round before.
        rc->LoadConfigLvDesign();
        ASSERT_TRUE(rc->configLvDesign.has_value());
        EXPECT_EQ(rc->configLvDesign->liLvData.size(), c.levels) << c.remote;
        // Compared in both directions: a bad source must log, and an ordinary choice of source
        // must stay silent.
        EXPECT_EQ(!log.errors.empty(), c.error) << c.remote;
    }
    rc->LvDesign = "";
    // The last case left another built-in design registered, so the good one is put back before
    // its contents are checked.
    engine.resources().RegisterText("Configs/LvDesign", kBuiltIn);
    rc->LoadConfigLvDesign();
    // This reference points into the parsed design and holds only until the next parse replaces
    // it.
    const auto& first = rc->configLvDesign->liLvData[0];
    EXPECT_TRUE(first.liAOData.empty()) << "a missing array reads as empty";
    ASSERT_EQ(first.liEOData.size(), 1u);
    EXPECT_EQ(first.liEOData[0].posIndex, 2);
    EXPECT_EQ(rc->configLvDesign->liLvData[1].lvInfo, 2);
}

TEST_F(RemoteConfigTest, EndOfLoadParsesTheMergedDesignOnce) {
    engine.resources().RegisterText("Configs/LvDesign", kBuiltIn);
    // The served design has one level and the built-in one has two, so a size of 1 shows that the
    // merged text was the one parsed.
    service->values = {{"LvDesign", R"({"liLvData":[{"lvInfo":1}]})"},
                       {"ConfigVersion", "3 (published 2027-01-05 10:00:00 UTC)\n[error] forged"}};
    // The whole list is compared at the end, so an extra info line fails the test as much as a
    // missing one. The newline inside ConfigVersion is expected back as '?', which keeps a served
    // value from starting a log line of its own.
    std::vector<std::string> infos;
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Info) infos.emplace_back(text);
    });
    int raised = 0;
    // onLoaded is static and the handler holds `raised` by reference, so it must be removed before
    // this test returns.
    int token = vsdk::RemoteConfigSDK::onLoaded.Add([&] {
        ++raised;
        EXPECT_TRUE(RemoteConfig::instance->configLvDesign.has_value()) << "parsed before onLoaded";
    });
    Load();
    vsdk::RemoteConfigSDK::onLoaded.Remove(token);
    ASSERT_TRUE(rc->IsLoaded());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(rc->configLvDesign->liLvData.size(), 1u);
    rc->LvDesign = "";
    // Ending the load again must neither parse the changed text nor log the version a second time.
    // The sink is still in place here, so a second line would show up in `infos`.
    rc->EndLoad(true);
    EXPECT_EQ(rc->configLvDesign->liLvData.size(), 1u) << "a loaded config parses nothing";
    // The sink refers to the local `infos`, so it has to be taken out before the test returns.
    engine::Log::SetSink(nullptr);
    engine::Log::SetQuiet(false);
    // The version played is logged once, at the end of the load, on one line.
    EXPECT_EQ(infos, std::vector<std::string>{
                         "RemoteConfig: playing configuration 3 (published 2027-01-05 10:00:00 "
                         "UTC)?[error] forged"});
}

TEST_F(RemoteConfigTest, MergeRules) {
    engine.resources().RegisterText("Configs/LvDesign", kBuiltIn);
    // NewUserParams stands after StartCoin and LvShowRate, yet both must keep their defaults, so
    // the skip list has to be known before the other keys are merged.
    service->values = {
        {"StartCoin", "900"},
        {"LvShowRate", "9"},
        {"LvShowDailyGift", "7"},
        {"NewUserParams", "StartCoin,LvShowRate,Coin"},
        {"Ad_MaxGamesBetweenFS", "2.5"},
        {"winBonusCoin", "2.5"},
        {"IRC_ADR", "app-key"},
        {"TimeInterIG", "4294967301"},  // 2^32 + 5: the low 32 bits
        {"enableRemoteSync", "0"},
        {"Ad_Settings",
         R"({"DelayBetweenFS":45,"DelayBeforeFirstFS":"12.5","MaxGamesBetweenFS":"x"})"},
        {"Settings", R"({"DelayBetweenFS":99,"LvInterIG":6,"GoogleCMPMode":true,"LvShowRate":8})"},
        {"ClampSettingsCoin", R"({"":1})"},  // prefix "ClampCoin", member "": field ClampCoin
        {"BadSettings", "not an object"},
        {"NoSuchField", "1"},
    };
    Load();
    EXPECT_EQ(rc->NewUserParams, "StartCoin,LvShowRate,Coin");
    EXPECT_EQ(rc->StartCoin, 500) << "skipped by the list";
    EXPECT_EQ(rc->LvShowRate, 2) << "skipped by the list, also as a group member";
    EXPECT_EQ(rc->LvShowDailyGift, 7) << "not in the list";
    EXPECT_EQ(rc->Ad_MaxGamesBetweenFS, 3) << "2.5 is not an integer";
    // The same text, 2.5, is refused for the integer field above and taken for this float one.
    EXPECT_EQ(rc->winBonusCoin, 2.5f);
    EXPECT_EQ(rc->IRC_ADR, "app-key");
    EXPECT_EQ(rc->TimeInterIG, 5);
    EXPECT_FALSE(rc->enableRemoteSync);
    // The 99 in the plain Settings group does not reach this field, because without a prefix it
    // names DelayBetweenFS.
    EXPECT_EQ(rc->Ad_DelayBetweenFS, 45.f) << "group member under its prefix";
    // A number in quotes is accepted inside a group.
    EXPECT_EQ(rc->Ad_DelayBeforeFirstFS, 12.5f);
    // Two bad values aim at this field, 2.5 at the top level and "x" in the group, and neither may
    // move it from 3.
    EXPECT_EQ(rc->Ad_MaxGamesBetweenFS, 3);
    EXPECT_EQ(rc->LvInterIG, 6) << "the plain Settings group names fields directly";
    EXPECT_EQ(rc->GoogleCMPMode, 1) << "a JSON true is not an integer";
    EXPECT_EQ(rc->ClampCoin, 1) << "group name without Settings, plus the member name";
    EXPECT_EQ(engine.prefs().GetFloat("rc_Ad_DelayBetweenFS"), 45.f);
    // The "?" would come back if the key had not been written, so this shows that a field the
    // document did not serve is cached too.
    EXPECT_EQ(engine.prefs().GetString("rc_LvDesign", "?"), "");
}

TEST_F(RemoteConfigTest, BoolValuesOnlyOneIsTrue) {
    struct Case {
        const char* text;
        bool flag;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    Load();  // takes the service
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value makes a merge that does nothing fail.
        // It is done again before the group merge, as the first merge has already set the flag.
        rc->enableRemoteSync = !c.flag;
        service->values = {{"enableRemoteSync", c.text}};
        rc->MergeAllKeys();
        EXPECT_EQ(rc->enableRemoteSync, c.flag) << c.text;
        rc->enableRemoteSync = !c.flag;
        // The text goes in unquoted, so this path gets a JSON number, such as
        // {"enableRemoteSync":2}, where the one above gets a string.
        rc->MergePreKeys(
            engine::json::Json::parse(std::string(R"({"enableRemoteSync":)") + c.text + "}"), "");
        EXPECT_EQ(rc->enableRemoteSync, c.flag) << c.text << " in a group";
    }
}

TEST_F(RemoteConfigTest, ADuplicateRemovesItsOwnObject) {
    auto* second = engine::GameObject::Create("dup")->AddComponent<RemoteConfig>();
    // The component removes its object during Load, so `second` must not be used afterwards. The
    // Ref can still be tested then, and turns false once the object is gone.
    engine::Ref<engine::GameObject> dupObject(&second->gameObject());
    Load();
    EXPECT_EQ(RemoteConfig::instance, rc);
    EXPECT_FALSE(dupObject);
}

}  // namespace
