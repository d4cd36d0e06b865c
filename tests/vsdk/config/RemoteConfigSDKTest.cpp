// The load of the remote configuration: cache first, then fetch, merge, save and one onLoaded;
// the sync switch; failures keep the cached values.
#include "vsdk/config/RemoteConfigSDK.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "tests/vsdk/config/FakeRemoteConfigService.h"

namespace {

// Adds one field of each type to the SDK's own. The tests store different values in the scene, the
// cache and the service (Level is 1, 4 and 7 or 9), so the final value shows which source won.
class TestConfig : public vsdk::RemoteConfigSDK {
public:
    int Level = 1;
    float Speed = 2.5f;
    std::string Name = "scene";
    bool Flag = false;
    int endLoads = 0;
    bool lastIsNew = false;

    // Appends to the base list instead of replacing it, so the SDK's own fields are still cached
    // beside these four. The entries point into this object and are valid only while it lives.
    std::vector<vsdk::ConfigField> Fields() override {
        auto fields = RemoteConfigSDK::Fields();
        fields.insert(fields.end(), {{"Level", vsdk::FieldType::Int, &Level},
                                     {"Speed", vsdk::FieldType::Float, &Speed},
                                     {"Name", vsdk::FieldType::Text, &Name},
                                     {"Flag", vsdk::FieldType::Bool, &Flag}});
        return fields;
    }
    // Counts each call before passing it on, so endLoads also shows repeated ends for which
    // onLoaded stays silent.
    void EndLoad(bool isNew) override {
        ++endLoads;
        lastIsNew = isNew;
        RemoteConfigSDK::EndLoad(isNew);
    }
};

class RemoteConfigLoad : public ::testing::Test {
protected:
    // The engine owns the fake once it is moved in; service is a plain pointer for steering it, so
    // get() has to come before the move.
    RemoteConfigLoad() {
        auto fake = std::make_unique<test::FakeRemoteConfigService>();
        service = fake.get();
        engine.platform().remoteConfig = std::move(fake);
        token = vsdk::RemoteConfigSDK::onLoaded.Add([this] { ++raised; });
    }
    // onLoaded is static and outlives the fixture, while the listener captures this; left
    // registered, it would write to a dead object in a later test.
    ~RemoteConfigLoad() override { vsdk::RemoteConfigSDK::onLoaded.Remove(token); }

    // The component does not start loading until the first frame, so a test can still change its
    // switches after this call.
    TestConfig* Make() { return engine::GameObject::Create("Config")->AddComponent<TestConfig>(); }
    // Steps of 1/60 s, so six frames make 0.1 s of engine time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.f / 60);
    }

    engine::Engine engine;
    test::FakeRemoteConfigService* service = nullptr;
    int raised = 0;
    int token = 0;
};

TEST_F(RemoteConfigLoad, SuccessfulFetchMergesSavesEveryFieldAndRaisesOnce) {
    // Holding the callback lets the test look at the state between the start of the fetch and its
    // end.
    service->holdFetch = true;
    service->values = {{"Level", "7"}, {"Unknown", "1"}};
    engine::RemoteConfigSettings before;
    before.fetchTimeoutMs = 1234;
    // Gives the service a time-out of its own beforehand; clearing the record afterwards leaves
    // only what the load itself applies.
    service->SetSettingsAsync(before, nullptr);
    service->applied.clear();
    TestConfig* config = Make();
    Frames(2);
    ASSERT_EQ(service->applied.size(), 1u);
    EXPECT_EQ(service->applied[0].first.minimumFetchIntervalMs, 0u);
    EXPECT_EQ(service->applied[0].first.fetchTimeoutMs, 1234u) << "the time-out is kept";
    EXPECT_EQ(service->applied[0].second, 0) << "settings go in before the fetch";
    EXPECT_EQ(service->fetches, 1);
    EXPECT_EQ(config->Level, 1) << "scene value until the fetch ends";
    EXPECT_FALSE(config->IsLoaded());
    service->Complete();
    EXPECT_FALSE(config->IsLoaded()) << "continued on a later frame, not inside the callback";
    Frames(3);
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_TRUE(config->lastIsNew);
    EXPECT_EQ(config->Level, 7);
    EXPECT_EQ(raised, 1);
    auto& prefs = engine.prefs();
    EXPECT_EQ(prefs.GetInt("rc_Level"), 7);
    EXPECT_EQ(prefs.GetString("rc_Name"), "scene") << "unchanged fields are cached too";
    EXPECT_FLOAT_EQ(prefs.GetFloat("rc_Speed"), 2.5f);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("rc_Flag", -1), 0);
    EXPECT_EQ(prefs.GetInt("rc_enableRemoteSync", -1), 1);
    EXPECT_FALSE(prefs.HasUnsavedChanges()) << "the cache is flushed";

    config->EndLoad(false);
    EXPECT_EQ(raised, 1) << "a second end of load raises nothing";
    config->Reset();
    config->EndLoad(false);
    EXPECT_EQ(raised, 2) << "Reset lets the next end of load raise again";
}

TEST_F(RemoteConfigLoad, FailedOrPendingFetchKeepsTheCachedValuesAndSavesNothing) {
    // Each pass uses a new object and an emptied cache. The service does offer Level 9, so a merge
    // despite the status would show.
    for (auto status : {engine::FetchStatus::Failure, engine::FetchStatus::Pending}) {
        engine.prefs().DeleteAll();
        engine.prefs().SetInt("rc_Level", 4);
        engine.prefs().SetInt("rc_Flag", 1);
        service->status = status;
        service->values = {{"Level", "9"}};
        TestConfig* config = Make();
        Frames(4);
        EXPECT_TRUE(config->IsLoaded());
        EXPECT_FALSE(config->lastIsNew);
        EXPECT_EQ(config->Level, 4) << "cached value, remote one not merged";
        EXPECT_TRUE(config->Flag);
        EXPECT_FALSE(engine.prefs().HasKey("rc_Name")) << "nothing saved";
        engine::Destroy(&config->gameObject());
        Frames(1);
    }
    // One onLoaded per pass: a load that ends without new values is still announced.
    EXPECT_EQ(raised, 2);
}

TEST_F(RemoteConfigLoad, NoServiceEndsAtOnceWithTheCache) {
    // This destroys the fake, so service must not be used in the rest of this test.
    engine.platform().remoteConfig.reset();
    engine.prefs().SetString("rc_Name", "cached");
    TestConfig* config = Make();
    Frames(2);  // the scene start, then the start-up check's report
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_EQ(config->Name, "cached");
    EXPECT_EQ(raised, 1);
}

TEST_F(RemoteConfigLoad, SyncOffReadsNoCacheFetchesNothingAndEndsAfterATenthOfASecond) {
    engine.prefs().SetInt("rc_Level", 4);
    service->values = {{"Level", "9"}};
    TestConfig* config = engine::GameObject::Create("Config")->AddComponent<TestConfig>();
    config->enableRemoteSync = false;
    Frames(6);  // 0.1 s, less than 0.1 s after the first frame's start
    EXPECT_FALSE(config->IsLoaded());
    // The wait began in the first frame, so eight frames put about 7/60 s, or 0.117 s, behind it.
    Frames(2);
    EXPECT_TRUE(config->IsLoaded());
    // Neither the cached 4 nor the remote 9 was taken.
    EXPECT_EQ(config->Level, 1);
    EXPECT_EQ(service->fetches, 0);
    EXPECT_FALSE(engine.prefs().HasKey("rc_Name"));
    EXPECT_EQ(raised, 1);
}

TEST_F(RemoteConfigLoad, CachedSyncOffDoesNotTurnOffTheNextLoad) {
    engine.prefs().SetInt("rc_enableRemoteSync", 0);
    service->values = {{"Level", "9"}};
    TestConfig* config = Make();
    Frames(3);
    EXPECT_EQ(service->fetches, 1);
    EXPECT_EQ(config->Level, 9);
    EXPECT_FALSE(config->enableRemoteSync) << "the cache applies after the switch was read";
}

// The load is ended by hand while its fetch is still held. The late success must then neither
// merge, save nor end the load a second time.
TEST_F(RemoteConfigLoad, FetchEndingAfterTheLoadIsIgnored) {
    service->holdFetch = true;
    service->values = {{"Level", "9"}};
    TestConfig* config = Make();
    Frames(1);
    config->EndLoad(false);
    service->Complete();
    Frames(3);
    EXPECT_EQ(config->Level, 1);
    EXPECT_EQ(config->endLoads, 1);
    EXPECT_FALSE(engine.prefs().HasKey("rc_Level"));
}

// Calls save and load directly and runs no frames, so no start-up load interferes. The second
// object begins with its own defaults, so the values it ends with can only come from the
// preferences.
TEST_F(RemoteConfigLoad, CacheRoundTripRestoresEveryType) {
    TestConfig* a = Make();
    a->Level = -3;
    // 0.1 has no exact binary form, and the exact comparison below would catch precision lost in
    // the cache.
    a->Speed = 0.1f;
    a->Name = "x y";
    a->Flag = true;
    a->ForceUpdate = 2;
    a->SaveToPrefs();
    TestConfig* b = Make();
    b->LoadFromPrefs();
    EXPECT_EQ(b->Level, -3);
    EXPECT_EQ(b->Speed, 0.1f);
    EXPECT_EQ(b->Name, "x y");
    EXPECT_TRUE(b->Flag);
    EXPECT_EQ(b->ForceUpdate, 2);
    engine.prefs().SetInt("rc_Flag", 2);
    b->LoadFromPrefs();
    EXPECT_FALSE(b->Flag) << "only a stored 1 reads as true";
}

}  // namespace
