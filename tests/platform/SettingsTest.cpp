// The deployment settings: defaults, the file, the environment over it, bad values and files
// (logged, never with the value), and the ids reaching the tuning values' scene defaults.
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "game/data/RemoteConfig.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using platform::Settings;

// Stands in for the process environment, so variables set on the test machine can't change a
// result. A name that is not in the map gives nullopt, which differs from a variable set to an
// empty text.
struct FakeEnv {
    std::map<std::string, std::string> vars;
    Settings::Env env() const {
        // The function keeps a pointer to this object and reads the map at each call, so the
        // object has to outlive it. Variables assigned before the call are seen.
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    }
};

// Each test gets its own empty folder, log capture and variables. Tests set up the file and the
// variables first and then call Load, which reads both afresh.
class SettingsTest : public ::testing::Test {
protected:
    void WriteFile(const std::string& text) { std::ofstream(dir.File("settings.json")) << text; }
    Settings Load() { return Settings::Load(dir.path().string(), env.env()); }
    // No logged line holds any of these texts.
    void ExpectNotLogged(std::initializer_list<const char*> secrets) {
        // An empty log passes this check, so the tests that expect errors also check how many were
        // logged.
        for (const std::string& line : log.errors)
            for (const char* secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    engine::test::TempDir dir;
    engine::test::LogCapture log;
    FakeEnv env;
};

TEST_F(SettingsTest, DefaultsWithoutFileOrEnvironment) {
    Settings s = Load();
    EXPECT_EQ(s.IRC_ADR, "");
    EXPECT_EQ(s.IdCollapBannerADR, "");
    EXPECT_EQ(s.Max_SDKKey, "");
    EXPECT_EQ(s.remote_config_url, "");
    EXPECT_EQ(s.remote_config_timeout_ms, 5000);
    EXPECT_FALSE(s.app_services_fail);
    EXPECT_EQ(s.ads_fill, 1.f);
    EXPECT_EQ(s.ads_load_seconds, 0.5f);
    EXPECT_EQ(s.ads_length_seconds, 5.f);
    EXPECT_EQ(s.consent_mode, "not_required");
    EXPECT_FALSE(s.banner_fail);
    EXPECT_TRUE(log.errors.empty()) << "a missing file is no error";
}

TEST_F(SettingsTest, FileThenEnvironmentByExactOrCapitalName) {
    // "unknown" matches no setting and banner_fail is given as a number. Neither logs an error, as
    // the empty log at the end shows.
    WriteFile(R"({"IRC_ADR":"file-app","Max_SDKKey":"file-key","remote_config_timeout_ms":800,
                  "ads_fill":0.25,"app_services_fail":true,"banner_fail":1,
                  "consent_mode":"required","unknown":3})");
    // After the MERGEBOARD_ prefix a name may be spelled exactly, as in Max_SDKKey, or all in
    // capitals, as in IDCOLLAPBANNERADR for IdCollapBannerADR.
    env.vars = {{"MERGEBOARD_Max_SDKKey", "env-key"},
                {"MERGEBOARD_IDCOLLAPBANNERADR", "env-banner"},
                {"MERGEBOARD_ADS_LOAD_SECONDS", "2"},
                {"MERGEBOARD_banner_fail", "false"},
                {"MERGEBOARD_REMOTE_CONFIG_URL", "https://example.invalid/rc"}};
    Settings s = Load();
    EXPECT_EQ(s.IRC_ADR, "file-app");
    // Max_SDKKey is set in both places and the environment wins. IRC_ADR above is set only in the
    // file, so it keeps the file's value.
    EXPECT_EQ(s.Max_SDKKey, "env-key");
    EXPECT_EQ(s.IdCollapBannerADR, "env-banner");
    EXPECT_EQ(s.remote_config_url, "https://example.invalid/rc");
    EXPECT_EQ(s.remote_config_timeout_ms, 800);
    EXPECT_EQ(s.ads_fill, 0.25f);
    EXPECT_EQ(s.ads_load_seconds, 2.f);
    EXPECT_TRUE(s.app_services_fail);
    EXPECT_FALSE(s.banner_fail);
    EXPECT_EQ(s.consent_mode, "required");
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(SettingsTest, BadValuesKeepTheirDefaultAndAreLoggedWithoutTheValue) {
    // A number for a text setting, a fraction for whole milliseconds, a fill above 1, a negative
    // length and a word that is no boolean are each refused on their own. The rest of the file
    // still applies.
    WriteFile(R"({"Max_SDKKey":12345,"remote_config_timeout_ms":"2.5","ads_fill":1.5,
                  "ads_length_seconds":-1,"app_services_fail":"maybe","IRC_ADR":"ok-app"})");
    env.vars = {{"MERGEBOARD_ADS_LOAD_SECONDS", "soon-secret"},
                {"MERGEBOARD_IRC_ADR", "env-app-secret"},
                {"MERGEBOARD_REMOTE_CONFIG_TIMEOUT_MS", "0"}};
    Settings s = Load();
    EXPECT_EQ(s.Max_SDKKey, "");
    EXPECT_EQ(s.remote_config_timeout_ms, 5000);
    EXPECT_EQ(s.ads_fill, 1.f);
    EXPECT_EQ(s.ads_length_seconds, 5.f);
    EXPECT_FALSE(s.app_services_fail);
    EXPECT_EQ(s.ads_load_seconds, 0.5f);
    EXPECT_EQ(s.IRC_ADR, "env-app-secret") << "good values still apply";
    // Five errors come from the file and two from the environment. The timeout counts twice,
    // because "2.5" in the file and "0" in the environment are both refused.
    EXPECT_EQ(log.errors.size(), 7u);
    // The accepted ids are on this list too: a good value must stay out of the log just like a
    // refused one.
    ExpectNotLogged({"12345", "soon-secret", "env-app-secret", "ok-app"});
}

TEST_F(SettingsTest, ABadFileGivesTheDefaults) {
    // A cut-off object, an array, a bare string and an empty file. The empty file is an error,
    // although having no file at all is not.
    for (const char* text : {"{\"IRC_ADR\":\"secret-app\",", "[1]", "\"IRC_ADR\"", ""}) {
        // The capture lasts for the whole test, so it is emptied each round to keep the count of
        // one exact.
        log.errors.clear();
        WriteFile(text);
        Settings s = Load();
        // In the first text the id is complete before the document breaks off, yet it is not used:
        // a file applies as a whole or not at all.
        EXPECT_EQ(s.IRC_ADR, "") << text;
        EXPECT_EQ(s.remote_config_timeout_ms, 5000);
        EXPECT_EQ(log.errors.size(), 1u) << text;
        ExpectNotLogged({"secret-app"});
    }
}

TEST_F(SettingsTest, IdsReachTheTuningDefaultsAndTheCacheOverridesThem) {
    Settings s;
    s.IRC_ADR = "app-from-settings";
    s.IdCollapBannerADR = "banner-from-settings";
    s.Max_SDKKey = "key-from-settings";
    engine::Engine engine;
    // Publishing comes before the component is added, because the component already holds the ids
    // when AddComponent returns, before any tick.
    s.Publish(engine.platform().application);
    // The cached value is stored under "rc_" followed by the field's name.
    engine.prefs().SetString("rc_IdCollapBannerADR", "cached-banner");
    auto* rc = engine::GameObject::Create("Config")->AddComponent<game::RemoteConfig>();
    EXPECT_EQ(rc->IRC_ADR, "app-from-settings");
    EXPECT_EQ(rc->IdCollapBannerADR, "banner-from-settings");
    EXPECT_EQ(rc->Max_SDKKey, "key-from-settings");
    // The cached banner id replaces the published one during the first tick. Max_SDKKey has no
    // cached value and keeps the published one.
    engine.Tick(1.f / 60);
    EXPECT_EQ(rc->IdCollapBannerADR, "cached-banner");
    EXPECT_EQ(rc->Max_SDKKey, "key-from-settings");
}

}  // namespace
