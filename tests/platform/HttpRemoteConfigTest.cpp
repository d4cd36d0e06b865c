// The remote configuration over HTTP from a local server: the load waits for the transfer,
// merges and caches; a server that never answers is cut off by the time-out; a later start
// with nothing reachable takes the cache. And the service's documents and value reads.
#include "platform/HttpRemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "game/data/RemoteConfig.h"
#include "platform/LocalAppServicesCore.h"
#include "platform/SqlitePrefsBackend.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/platform/HttpTestServer.h"
#include "vsdk/FirebaseSDK.h"

namespace {

using engine::FetchStatus;
using game::RemoteConfig;

// Each entry takes a different reading path: a quoted integer, a bare number, quoted text that is
// not an integer, plain text, and a JSON object held inside a string. The raw literal keeps the
// backslashes, so Ad_Settings arrives as text that has to be parsed a second time before its
// DelayBetweenFS of 45 can reach Ad_DelayBetweenFS.
constexpr const char* kDocument =
    R"({"entries":{"StartCoin":"900","winBonusCoin":2.5,"Ad_MaxGamesBetweenFS":"2.5",)"
    R"("IRC_ADR":"remote-app","Ad_Settings":"{\"DelayBetweenFS\":45}"}})";

// Runs frames until `done` holds; the bound is far above any transfer the tests make.
bool RunUntil(engine::Engine& engine, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first tick, so one that already holds runs no frame at
    // all.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.Tick(1.f / 60);
        // The transfer needs real time while a tick only advances engine time, so the loop yields
        // a millisecond per frame instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One app start: the loading scene's start-up and remote configuration, the preference file,
// and a remote configuration served from `address`.
struct Start {
    // The backends are installed before the components are added, and the onLoaded handler is in
    // place before either component exists, so no raise goes uncounted. No frame runs here: a test
    // can still change preferences or look at the defaults before the load proceeds.
    Start(const std::string& prefsFile, const std::string& address, uint64_t timeoutMs = 5000) {
        engine.prefs().UseBackend(std::make_unique<platform::SqlitePrefsBackend>(prefsFile));
        engine.resources().RegisterText("Configs/LvDesign", R"({"liLvData":[{"lvInfo":1}]})");
        engine.platform().appServices = std::make_unique<platform::LocalAppServicesCore>();
        engine.platform().remoteConfig =
            std::make_unique<platform::HttpRemoteConfig>(address, timeoutMs);
        token = vsdk::RemoteConfigSDK::onLoaded.Add([this] { ++raised; });
        engine::GameObject* loading = engine::GameObject::Create("Loading");
        loading->AddComponent<vsdk::FirebaseSDK>();
        config = loading->AddComponent<RemoteConfig>();
    }
    // onLoaded is static and outlives this object, while the handler captures `this`. Without the
    // removal, a later Start in the same test would call into a destroyed one.
    ~Start() { vsdk::RemoteConfigSDK::onLoaded.Remove(token); }
    bool Loaded() {
        return RunUntil(engine, [this] { return config->IsLoaded(); });
    }

    engine::Engine engine;
    // Owned by the scene's loading object, so it is valid only as long as the engine above.
    RemoteConfig* config = nullptr;
    int raised = 0;
    int token = 0;
};

TEST(HttpRemoteConfigLoad, FetchMergesAndCachesThenALaterStartWithoutServerTakesTheCache) {
    engine::test::TempDir dir;
    engine::test::LogCapture log;
    test::HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Serve(200, kDocument);
    // The answer is held back before the app starts, so the state between request and answer can
    // be examined without racing the server.
    server.Hold();
    std::string prefsFile = dir.File("prefs.db");
    {
        // The inner block ends this start, engine and preference backend included, before the
        // second one opens the same preference file.
        Start first(prefsFile, server.Url("/rc.json"));
        // Waiting for the request first makes the 30 frames below count: they run while a fetch is
        // known to be pending.
        ASSERT_TRUE(RunUntil(first.engine, [&] { return server.requests() == 1; }));
        for (int i = 0; i < 30; ++i) first.engine.Tick(1.f / 60);
        EXPECT_FALSE(first.config->IsLoaded()) << "the load waits for the answer";
        EXPECT_EQ(first.config->StartCoin, 500);
        server.Release();
        ASSERT_TRUE(first.Loaded());
        RemoteConfig& rc = *first.config;
        EXPECT_EQ(rc.StartCoin, 900);
        EXPECT_EQ(rc.winBonusCoin, 2.5f);
        // The text "2.5" fails the integer read, so the field keeps its built-in 3 and is not
        // truncated to 2.
        EXPECT_EQ(rc.Ad_MaxGamesBetweenFS, 3) << "2.5 is not an integer";
        EXPECT_EQ(rc.IRC_ADR, "remote-app");
        EXPECT_EQ(rc.Ad_DelayBetweenFS, 45.f);
        EXPECT_TRUE(rc.configLvDesign.has_value());
        EXPECT_EQ(first.raised, 1);
        EXPECT_EQ(first.engine.prefs().GetInt("rc_StartCoin"), 900);
        // LvShowRate is not in the document, so a stored 2 shows that defaults are cached along
        // with merged values. The fallback of -1 tells a missing key from a stored one.
        EXPECT_EQ(first.engine.prefs().GetInt("rc_LvShowRate", -1), 2) << "every field cached";
        EXPECT_TRUE(log.errors.empty());
    }
    server.Stop();
    Start second(prefsFile, server.Url("/rc.json"));
    // No frame has run yet, so the field still shows its default; the cache is applied during the
    // load, not on construction.
    EXPECT_EQ(second.config->StartCoin, 500);
    ASSERT_TRUE(second.Loaded());
    EXPECT_EQ(second.config->StartCoin, 900);
    EXPECT_EQ(second.config->IRC_ADR, "remote-app");
    EXPECT_EQ(second.config->Ad_DelayBetweenFS, 45.f);
    EXPECT_EQ(second.raised, 1);
    // The capture spans both starts, and the first was checked to have logged nothing, so the one
    // error belongs to the second.
    EXPECT_EQ(log.errors.size(), 1u) << "the refused fetch is logged";
}

TEST(HttpRemoteConfigLoad, AServerThatNeverAnswersIsCutOffByTheTimeOut) {
    engine::test::TempDir dir;
    engine::test::LogCapture log;
    test::HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Silence();
    Start start(dir.File("prefs.db"), server.Url("/rc.json"), 200);
    // Set after construction but before the first frame, which is early enough because the load
    // reads the cache only once the fetch has failed.
    start.engine.prefs().SetInt("rc_StartCoin", 700);
    ASSERT_TRUE(start.Loaded());
    // The request did reach the server, so the failure comes from the 200 ms limit and not from a
    // refused connection.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(start.config->StartCoin, 700) << "the cached value";
    EXPECT_FALSE(start.engine.prefs().HasKey("rc_LvShowRate")) << "nothing saved";
    EXPECT_EQ(start.raised, 1);
    EXPECT_EQ(log.errors.size(), 1u);
}

// The service alone: one fetch and activation, delivered on a later frame.
class HttpService : public ::testing::Test {
protected:
    // `answeredInCall` is sampled after FetchAsync returns and before any frame runs, which
    // separates an immediate answer from one delivered by a tick. Activation follows a failed
    // fetch too, so callers can check that it leaves the active values alone.
    FetchStatus Fetch(platform::HttpRemoteConfig& service, bool* answeredInCall = nullptr) {
        bool done = false;
        service.FetchAsync([&] { done = true; });
        if (answeredInCall) *answeredInCall = done;
        EXPECT_TRUE(RunUntil(engine, [&] { return done; }));
        service.ActivateAsync(nullptr);
        return service.LastFetchStatus();
    }

    engine::Engine engine;
    engine::test::LogCapture log;
    test::HttpTestServer server;
};

// The "entries" case lists Z before A to show that keys keep document order. The 404 and 500 cases
// carry a valid body, so only the status can make them fail.
TEST_F(HttpService, DocumentsAndTheirFailures) {
    struct Case {
        int status;
        const char* body;
        bool ok;
        std::vector<std::string> keys;
    } cases[] = {
        {200, R"({"A":"x","B":7,"C":{"d":1}})", true, {"A", "B", "C"}},
        {200, R"({"entries":{"Z":"1","A":"2"}})", true, {"Z", "A"}},
        {200, R"([1,2])", false, {}},
        {200, R"({"A":)", false, {}},
        {404, R"({"A":"x"})", false, {}},
        {500, R"({"A":"x"})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.Serve(c.status, c.body);
        platform::HttpRemoteConfig service(server.Url("/rc.json"));
        // Starts as true so that the check below fails if the helper never writes it.
        bool inCall = true;
        EXPECT_EQ(Fetch(service, &inCall), c.ok ? FetchStatus::Success : FetchStatus::Failure);
        EXPECT_FALSE(inCall) << "never answered inside the call";
        EXPECT_EQ(service.Keys(), c.keys);
    }
    // One error for each of the four failing cases, and none for the two that succeed.
    EXPECT_EQ(log.errors.size(), 4u);
}

TEST_F(HttpService, ValuesReadAsTextOrTheNumberAsked) {
    // -9000000000 does not fit in 32 bits, so a narrowing read would show. The nested object G is
    // read back as its JSON text.
    server.Serve(200, R"({"I":"42","F":2.5,"N":-9000000000,"T":"abc","G":{"x":1}})");
    platform::HttpRemoteConfig service(server.Url("/"));
    ASSERT_EQ(Fetch(service), FetchStatus::Success);
    std::string text;
    double d = 0;
    int64_t i = 0;
    EXPECT_TRUE(service.GetInt64("I", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(service.GetDouble("F", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(service.GetInt64("F", i)) << "2.5 is not an integer";
    EXPECT_EQ(i, 42) << "a failed read leaves the value alone";
    EXPECT_TRUE(service.GetInt64("N", i));
    EXPECT_EQ(i, -9000000000);
    EXPECT_FALSE(service.GetDouble("T", d));
    EXPECT_TRUE(service.GetString("G", text));
    EXPECT_EQ(text, R"({"x":1})");
    EXPECT_FALSE(service.GetString("missing", text));
}

TEST_F(HttpService, AFailedFetchKeepsTheActiveValues) {
    server.Serve(200, R"({"A":"1"})");
    platform::HttpRemoteConfig service(server.Url("/"));
    engine::RemoteConfigSettings settings = service.Settings();
    // With the default interval the second fetch would be served from the first, and the 503 would
    // never be requested.
    settings.minimumFetchIntervalMs = 0;
    service.SetSettingsAsync(settings, nullptr);
    ASSERT_EQ(Fetch(service), FetchStatus::Success);
    server.Serve(503, "");
    EXPECT_EQ(Fetch(service), FetchStatus::Failure);
    EXPECT_EQ(service.Keys(), std::vector<std::string>{"A"});
    EXPECT_EQ(server.requests(), 2);
}

// Headless frames keep pace with the clock only while this holds.
TEST_F(HttpService, InFlightFromTheRequestToItsAnswerOnly) {
    platform::HttpRemoteConfig service(server.Url("/"));
    EXPECT_EQ(service.LastFetchStatus(), FetchStatus::Pending) << "no fetch has answered yet";
    EXPECT_FALSE(service.FetchInFlight()) << "but none is awaited either";
    server.Serve(200, R"({"A":"1"})");
    // Holding the answer keeps the fetch in flight long enough to observe it both before and after
    // the server has the request.
    server.Hold();
    bool done = false;
    service.FetchAsync([&] { done = true; });
    EXPECT_TRUE(service.FetchInFlight());
    ASSERT_TRUE(RunUntil(engine, [&] { return server.requests() == 1; }));
    EXPECT_TRUE(service.FetchInFlight());
    server.Release();
    ASSERT_TRUE(RunUntil(engine, [&] { return done; }));
    EXPECT_FALSE(service.FetchInFlight());
    EXPECT_EQ(service.LastFetchStatus(), FetchStatus::Success);
    // With no address the fetch fails inside the call, so there is never an answer to await; a
    // null callback is accepted here.
    platform::HttpRemoteConfig none("");
    none.FetchAsync(nullptr);
    EXPECT_FALSE(none.FetchInFlight());
}

TEST_F(HttpService, MinimumFetchIntervalServesTheLastFetch) {
    server.Serve(200, R"({"A":"1"})");
    platform::HttpRemoteConfig service(server.Url("/"));
    EXPECT_EQ(service.Settings().fetchTimeoutMs, 5000u) << "the default time-out";
    ASSERT_EQ(Fetch(service), FetchStatus::Success);
    // Still reports success, although the request count below shows it came from the earlier
    // transfer.
    ASSERT_EQ(Fetch(service), FetchStatus::Success);
    EXPECT_EQ(server.requests(), 1) << "within the interval nothing is transferred";
    engine::RemoteConfigSettings settings = service.Settings();
    settings.minimumFetchIntervalMs = 0;
    service.SetSettingsAsync(settings, nullptr);
    ASSERT_EQ(Fetch(service), FetchStatus::Success);
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(HttpService, PlainHttpOnlyForThisMachineAndNoAddressInTheLog) {
    // The .invalid domain is reserved and never resolves, so even the https address below fails
    // without reaching a real host.
    platform::HttpRemoteConfig far("http://config.example.invalid:8080/secret/path?token=abc");
    EXPECT_EQ(Fetch(far), FetchStatus::Failure);
    platform::HttpRemoteConfig lookalike("http://127.0.0.1.config.example.invalid/secret/path");
    EXPECT_EQ(Fetch(lookalike), FetchStatus::Failure);
    platform::HttpRemoteConfig unreachable("https://config.example.invalid/secret/path?token=abc");
    EXPECT_EQ(Fetch(unreachable), FetchStatus::Failure);
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("only for this machine"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("only for this machine"), std::string::npos) << log.errors[1];
    // The pieces cover host, path, query and port, so a message quoting any of these parts of the
    // address is caught.
    for (const std::string& line : log.errors)
        for (const char* part : {"example", "secret", "token", "8080"})
            EXPECT_EQ(line.find(part), std::string::npos) << line;
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(HttpService, FilePathsOtherSchemesAndNoAddress) {
    engine::test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // service reads it.
    std::ofstream(dir.File("rc.json")) << R"({"entries":{"K":"v"}})";
    platform::HttpRemoteConfig file(dir.File("rc.json"));
    EXPECT_EQ(Fetch(file), FetchStatus::Success);
    EXPECT_EQ(file.Keys(), std::vector<std::string>{"K"});

    platform::HttpRemoteConfig missing(dir.File("none.json"));
    EXPECT_EQ(Fetch(missing), FetchStatus::Failure);
    // The host is this machine, so it is the scheme alone that makes this fail.
    platform::HttpRemoteConfig ftp("ftp://127.0.0.1/rc.json");
    EXPECT_EQ(Fetch(ftp), FetchStatus::Failure);
    EXPECT_EQ(log.errors.size(), 2u);

    platform::HttpRemoteConfig none("");
    // Starts as false, the reverse of the document cases, because here the callback is expected
    // before FetchAsync returns.
    bool inCall = false;
    EXPECT_EQ(Fetch(none, &inCall), FetchStatus::Failure);
    EXPECT_TRUE(inCall) << "no address: fails at once";
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace
