// The service start-up and the remote configuration waiting for it: one report per check, on a
// later frame; a failed check ends the load with the cached values; a duplicate removes itself.
#include "vsdk/FirebaseSDK.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "tests/vsdk/config/FakeRemoteConfigService.h"
#include "vsdk/config/RemoteConfigSDK.h"

namespace {

using engine::DependencyStatus;
using vsdk::FirebaseSDK;
using vsdk::FirebaseStatus;

// A dependency check that answers when the test says so.
struct HeldCore : engine::IAppServicesCore {
    // The callback of the check in progress; empty before the first check and after each answer.
    Checked pending;
    int checks = 0;
    void CheckAndFixDependenciesAsync(Checked done) override {
        ++checks;
        pending = std::move(done);
    }
    // Empties pending before the call, so a new check started from inside the callback is not
    // wiped out afterwards. A check must be waiting when this is called.
    void Answer(DependencyStatus status) { std::exchange(pending, nullptr)(status); }
};

class Config : public vsdk::RemoteConfigSDK {
public:
    int Level = 1;
    // Unset until the load ends, which keeps "not ended yet" apart from "ended without new
    // values".
    std::optional<bool> endedNew;
    std::vector<vsdk::ConfigField> Fields() override {
        auto fields = RemoteConfigSDK::Fields();
        fields.push_back({"Level", vsdk::FieldType::Int, &Level});
        return fields;
    }
    // Looks at loaded before calling the base, so only the first end is recorded and a repeated
    // one cannot overwrite it.
    void EndLoad(bool isNew) override {
        if (!loaded) endedNew = isNew;
        RemoteConfigSDK::EndLoad(isNew);
    }
};

class ServiceStartup : public ::testing::Test {
protected:
    // The local core hides the member of the same name, hence this->core. Both fakes pass to the
    // engine, and the plain pointers kept here are valid only as long as it holds them.
    ServiceStartup() {
        auto core = std::make_unique<HeldCore>();
        this->core = core.get();
        engine.platform().appServices = std::move(core);
        auto fake = std::make_unique<test::FakeRemoteConfigService>();
        service = fake.get();
        service->values = {{"Level", "9"}};
        engine.platform().remoteConfig = std::move(fake);
        token = vsdk::RemoteConfigSDK::onLoaded.Add([this] { ++loadedRaised; });
    }
    // Takes the listener off the static event, because it captures this fixture.
    ~ServiceStartup() override { vsdk::RemoteConfigSDK::onLoaded.Remove(token); }

    // The listener is added before any frame runs, so the first report cannot be missed.
    FirebaseSDK* MakeStartUp() {
        auto* sdk = engine::GameObject::Create("FirebaseSDK")->AddComponent<FirebaseSDK>();
        sdk->onInitialized.Add([this](bool ok) { reports.push_back(ok); });
        return sdk;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.f / 60);
    }

    engine::Engine engine;
    HeldCore* core = nullptr;
    test::FakeRemoteConfigService* service = nullptr;
    std::vector<bool> reports;
    int loadedRaised = 0;
    int token = 0;
};

TEST_F(ServiceStartup, OneReportPerCheckOnALaterFrame) {
    struct Case {
        DependencyStatus status;
        FirebaseStatus expected;
    } cases[] = {
        {DependencyStatus::Available, FirebaseStatus::READY},
        {DependencyStatus::UnavailableMissing, FirebaseStatus::FAILED},
        {DependencyStatus::UnavailableOther, FirebaseStatus::FAILED},
    };
    for (const Case& c : cases) {
        reports.clear();
        FirebaseSDK* sdk = MakeStartUp();
        // The instance is set as soon as the component is added, before any frame.
        EXPECT_EQ(FirebaseSDK::instance, sdk);
        // The status is static, so from the second pass on this also shows that a new start-up
        // clears the READY or FAILED left by the one before.
        EXPECT_EQ(FirebaseSDK::firebaseStatus, FirebaseStatus::INIT);
        Frames(1);
        ASSERT_TRUE(core->pending) << "the check starts with the scene";
        core->Answer(c.status);
        EXPECT_TRUE(reports.empty()) << "reported on the main thread's next pass";
        // More frames than one report needs: comparing with a one-element list also fails if the
        // report comes twice.
        Frames(3);
        EXPECT_EQ(FirebaseSDK::firebaseStatus, c.expected);
        EXPECT_EQ(reports, std::vector<bool>{c.expected == FirebaseStatus::READY});
        // Destroying the object must clear the instance, or the next pass's start-up would count
        // as a duplicate and never check.
        engine::Destroy(&sdk->gameObject());
        Frames(1);
        EXPECT_EQ(FirebaseSDK::instance, nullptr);
    }
    EXPECT_EQ(core->checks, 3);
}

TEST_F(ServiceStartup, ADuplicateDestroysItsObjectAndTheFirstKeepsItsStatus) {
    FirebaseSDK* first = MakeStartUp();
    Frames(1);
    core->Answer(DependencyStatus::Available);
    Frames(1);
    engine::GameObject* second = engine::GameObject::Create("FirebaseSDK (2)");
    // The reference turns false once the object is destroyed, which the plain pointer could not
    // show.
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<FirebaseSDK>();
    Frames(2);
    EXPECT_FALSE(secondRef) << "the duplicate's object is gone";
    EXPECT_EQ(FirebaseSDK::instance, first);
    EXPECT_EQ(FirebaseSDK::firebaseStatus, FirebaseStatus::READY);
    EXPECT_EQ(core->checks, 1) << "the duplicate checks nothing";
    // The duplicate was given no listener, so this count shows that the first start-up did not
    // report again.
    EXPECT_EQ(reports.size(), 1u);
}

// Both components sit on one object. The cache is applied without waiting, but the fetch depends
// on the answer, and a failed check still ends the load and raises onLoaded once.
TEST_F(ServiceStartup, RemoteConfigFetchesOnlyAfterASuccessfulCheck) {
    for (bool ok : {true, false}) {
        // The successful pass saves Level 9 to the cache; without this reset the second pass would
        // not start from 4.
        engine.prefs().DeleteAll();
        engine.prefs().SetInt("rc_Level", 4);
        service->fetches = 0;
        loadedRaised = 0;
        engine::GameObject* scene = engine::GameObject::Create("Loading");
        scene->AddComponent<FirebaseSDK>();
        auto* config = scene->AddComponent<Config>();
        // Half a second, well past the 0.1 s that ends a load with sync off, so no such delay cuts
        // the wait short.
        Frames(30);
        EXPECT_EQ(config->Level, 4) << "the cache is applied while the check runs";
        EXPECT_FALSE(config->IsLoaded()) << "the load waits for the check";
        EXPECT_EQ(service->fetches, 0);
        core->Answer(ok ? DependencyStatus::Available : DependencyStatus::UnavailableDisabled);
        Frames(3);
        EXPECT_TRUE(config->IsLoaded());
        EXPECT_EQ(service->fetches, ok ? 1 : 0);
        EXPECT_EQ(config->Level, ok ? 9 : 4) << "a failed check ends with the cached values";
        // An unset optional equals neither true nor false, so this also proves that EndLoad was
        // called.
        EXPECT_EQ(config->endedNew, ok);
        EXPECT_EQ(loadedRaised, 1);
        engine::Destroy(scene);
        Frames(1);
    }
}

// With sync off nothing is fetched, so the load may end although the check is left unanswered.
TEST_F(ServiceStartup, SyncOffDoesNotWaitForTheCheck) {
    engine::GameObject* scene = engine::GameObject::Create("Loading");
    scene->AddComponent<FirebaseSDK>();
    auto* config = scene->AddComponent<Config>();
    config->enableRemoteSync = false;
    Frames(8);  // past 0.1 s; the check never answers
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_EQ(config->endedNew, false);
    EXPECT_EQ(loadedRaised, 1);
}

// The report has already gone out when this config appears, so waiting for another would never
// end; the load has to go by the status already reached. The count of one shows that no second
// check is made.
TEST_F(ServiceStartup, AConfigCreatedAfterTheReportStillLoads) {
    MakeStartUp();
    Frames(1);
    core->Answer(DependencyStatus::Available);
    Frames(2);
    auto* config = engine::GameObject::Create("Config")->AddComponent<Config>();
    Frames(2);
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_EQ(config->Level, 9);
    EXPECT_EQ(core->checks, 1);
}

TEST_F(ServiceStartup, ARemoteConfigDestroyedWhileWaitingIsNotCalled) {
    MakeStartUp();
    auto* config = engine::GameObject::Create("Config")->AddComponent<Config>();
    Frames(1);
    engine::Destroy(&config->gameObject());
    // Gives the destruction a frame to take effect before the check answers.
    Frames(1);
    core->Answer(DependencyStatus::Available);
    Frames(2);
    // The report did go out, so the zeros below mean that the destroyed config was left out, not
    // that nothing happened.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(service->fetches, 0);
    EXPECT_EQ(loadedRaised, 0);
}

}  // namespace
