// The analytics facade: placement cleaning, the exact event names and value maps, and the backend
// made once at the first event.
#include "vsdk/analytics/LogAnalytic.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/LocalAttributionLog.h"
#include "tests/vsdk/KitTestSupport.h"
#include "vsdk/analytics/VSDKServices.h"

namespace vsdk {
namespace {

using engine::AttributionValues;

// Spaces, tabs and line breaks at the ends are trimmed, letters are lower-cased beyond ASCII too,
// and each inner space becomes one underscore, so the two spaces in "Big  Win" give "big__win". A
// tab inside the name, a symbol or a broken UTF-8 byte turns the whole name into "invalid_name"
// rather than being removed.
TEST(VSDKServicesTest, CleansPlacementNames) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"home", "home"},
        {"Main Menu", "main_menu"},
        {"  Shop  ", "shop"},
        {"level-5", "invalid_name"},
        {"a\tb", "invalid_name"},
        {"   ", ""},
        {"", "not_specified"},
        {"Big  Win", "big__win"},
        {"ÉCRAN Été", "écran_été"},
        {"\tshop\n", "shop"},
        {"shop\xff", "invalid_name"},
        {"chapter \u216B", "invalid_name"},  // a Roman numeral is a number, not a letter
        {"\u24B6rena", "invalid_name"},      // a circled letter is a symbol
    };
    // Prints the input on failure, since the cases share this one check.
    for (const Case& c : cases) EXPECT_EQ(VSDKServices::ValidateEventName(c.in), c.out) << c.in;
}

TEST(VSDKServicesTest, OnlyTheSpaceCharacterCountsAsWhiteSpace) {
    EXPECT_TRUE(VSDKServices::IsContainWhiteSpace("a b"));
    EXPECT_FALSE(VSDKServices::IsContainWhiteSpace("a\tb"));
    // The bytes C2 A0 are a no-break space in UTF-8. The literal is split because a hex escape
    // takes as many hex digits as follow, so an adjoining "b" would be read as part of it.
    EXPECT_FALSE(
        VSDKServices::IsContainWhiteSpace("a\xc2\xa0"
                                          "b"));
}

// The paths are functions and not constants because the data folder comes from a hook, which has
// to be set before they are called.
TEST(VSDKServicesTest, ConfigPathsSitUnderTheDataFolder) {
    kittest::KitScope scope;
    KitHooks::Current().dataPath = [] { return std::string("/data/app"); };
    EXPECT_EQ(VSDKServices::APPS_FLYER_CONFIG_PATH(),
              "/data/app/1_VSDK/Resources/appsflyer_conf.json");
    EXPECT_EQ(VSDKServices::IRON_SOURCE_CONFIG_PATH(),
              "/data/app/1_VSDK/Resources/ironsource_conf.json");
    EXPECT_EQ(VSDKServices::MAX_CONFIG_PATH(), "/data/app/1_VSDK/Resources/max_conf.json");
}

// Needs no engine: events go directly to the attribution log. `scope` resets LogAnalytic around
// each test, so every test starts without a backend.
class LogAnalyticTest : public ::testing::Test {
protected:
    kittest::KitScope scope;
    platform::LocalAttributionLog* sink = nullptr;

    void SetUp() override {
        auto s = std::make_unique<platform::LocalAttributionLog>("");
        sink = s.get();
        engine::PlatformServices::Get().SetAttribution(std::move(s));
        // A fixed version makes the app_version value predictable.
        KitHooks::Current().appVersion = [] { return std::string("2.3.1"); };
    }

    // Takes the single event sent since the last call and empties the log, so each step of a test
    // sees only its own event. If there is none, the check fails and a blank event is returned,
    // because front() on an empty list is undefined.
    platform::AttributionEvent Only() {
        auto events = sink->TakeRecent();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? platform::AttributionEvent{} : events.front();
    }
};

// The functions take no arguments, so plain function pointers can hold them.
TEST_F(LogAnalyticTest, EventsWithoutValues) {
    struct Case {
        void (*log)();
        const char* name;
    } cases[] = {
        {LogAnalytic::LogInterstitialAdCallEvent, "af_inters_ad_eligible"},
        {LogAnalytic::LogInterstitialAdApiCalledEvent, "af_inters_api_called"},
        {LogAnalytic::LogInterstitialAdDisplayedEvent, "af_inters_displayed"},
        {LogAnalytic::LogRewardedAdCallEvent, "af_rewarded_ad_eligible"},
        {LogAnalytic::LogRewardedAdApiCalledEvent, "af_rewarded_api_called"},
        {LogAnalytic::LogRewardedAdDisplayedEvent, "af_rewarded_displayed"},
        {LogAnalytic::LogRewardedAdCompleteEvent, "af_rewarded_ad_completed"},
    };
    for (const Case& c : cases) {
        c.log();
        auto e = Only();
        EXPECT_EQ(e.name, c.name);
        // An event without values carries no map at all, which is different from carrying an empty
        // one.
        EXPECT_FALSE(e.values.has_value()) << c.name;
    }
}

// The values are compared as an ordered list of pairs, so a changed order fails as well as a
// changed value.
TEST_F(LogAnalyticTest, EventsWithValuesInOrder) {
    LogAnalytic::LogAdShowMinorCustomEvent("rewarded_video", "");
    auto e = Only();
    EXPECT_EQ(e.name, "vantor_game_ad_show_rewarded_video_not_specified");
    EXPECT_EQ(e.values, (AttributionValues{{"af_type", "rewarded_video"},
                                           {"af_where", "not_specified"},
                                           {"app_version", "2.3.1"}}));

    // The placement goes through the name cleaning, so "Main Menu" is sent as "main_menu", and the
    // level is sent as text.
    LogAnalytic::LogAdShowCustomEvent("interstitial", 12, LevelDifficulty::Hard, "Main Menu");
    e = Only();
    EXPECT_EQ(e.name, "vantor_game_ad_show");
    EXPECT_EQ(e.values, (AttributionValues{{"af_type", "interstitial"},
                                           {"af_level", "12"},
                                           {"af_difficulty", "hard"},
                                           {"af_where", "main_menu"},
                                           {"app_version", "2.3.1"}}));

    // Index 2 is the difficulty, after type and level.
    LogAnalytic::LogAdShowCustomEvent("interstitial", 1, LevelDifficulty::Easy, "home");
    EXPECT_EQ(Only().values->at(2).second, "easy");
    LogAnalytic::LogAdShowCustomEvent("interstitial", 1, LevelDifficulty::Normal, "home");
    EXPECT_EQ(Only().values->at(2).second, "normal");

    // The open and complete events put the ad type into the event name and carry no placement.
    LogAnalytic::LogAdOpenCustomEvent("interstitial");
    e = Only();
    EXPECT_EQ(e.name, "vantor_game_ad_opened_interstitial");
    EXPECT_EQ(e.values, (AttributionValues{{"af_type", "interstitial"}, {"app_version", "2.3.1"}}));

    LogAnalytic::LogAdCompleteCustomEvent("rewarded_video");
    e = Only();
    EXPECT_EQ(e.name, "vantor_game_ad_complete_rewarded_video");
    EXPECT_EQ(e.values,
              (AttributionValues{{"af_type", "rewarded_video"}, {"app_version", "2.3.1"}}));
}

// Three spaces are trimmed to nothing, and the result is not replaced by "not_specified". The
// underscore that joins type and placement is therefore the last character of the name.
TEST_F(LogAnalyticTest, SpacesOnlyPlacementLeavesTheNameEndingInAnUnderscore) {
    LogAnalytic::LogAdShowMinorCustomEvent("interstitial", "   ");
    auto e = Only();
    EXPECT_EQ(e.name, "vantor_game_ad_show_interstitial_");
    EXPECT_EQ(e.values->at(1), (std::pair<std::string, std::string>{"af_where", ""}));
}

// The backend is created on demand, so it is null until something is logged. An unchanged pointer
// shows that the second event did not make another, and the count of 2 shows that the first event
// was not lost while the backend was being made.
TEST_F(LogAnalyticTest, TheFirstEventMakesTheBackendAndLaterOnesReuseIt) {
    EXPECT_EQ(LogAnalytic::analytic(), nullptr);
    LogAnalytic::LogAdOpenCustomEvent("interstitial");
    ILogAnalytic* backend = LogAnalytic::analytic();
    ASSERT_NE(backend, nullptr);
    LogAnalytic::LogRewardedAdCallEvent();
    EXPECT_EQ(LogAnalytic::analytic(), backend);
    EXPECT_EQ(sink->TakeRecent().size(), 2u);
}

}  // namespace
}  // namespace vsdk
