// End to end: the app's start-up through the loading scene, the remote configuration from a
// file and from its cache, the ads started behind the consent gate, and rewarded videos through
// the ads test panel, run headless on a fresh data folder.
#include <gtest/gtest.h>

#include "ScriptRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using apptest::RunResult;

// Entries are matched by exact name, each match adding one to the count. An entry without a name
// reads as "" and so matches no real event name. The dump must hold "events", because a const JSON
// object cannot add a missing key.
int CountEvents(const Json& dump, const std::string& name) {
    int n = 0;
    for (const Json& e : dump["events"]) n += e.value("name", "") == name;
    return n;
}

class StartupScript : public apptest::ScriptTest {};

TEST_F(StartupScript, FreshStartLoadsTheRemoteConfigThenTheGameAndALaterStartUsesTheCache) {
    std::ofstream(dir / "rc.json") << R"({"Ad_DelayBetweenFS": 45, "LvShowRate": 7})";
    // Four lines of JSON come back, in script order: a dump after one frame, one as the game scene
    // appears, one two seconds later, and the stored preferences.
    RunResult first = Run("frames 1\ndump\nuntil scene=GamePlay 10\ndump\nwait 2\ndump\nprefs\n",
                          "--remote-config \"" + (dir / "rc.json").string() + "\"");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.dumps.size(), 4u) << first.errors;

    const Json& loading = first.dumps[0];
    EXPECT_EQ(loading["scene"], "Loading");
    EXPECT_EQ(loading["loaded"], false);
    EXPECT_EQ(loading["ads"]["nextAdsTime"], 0.0) << "the ads wait for the configuration";

    const Json& arrived = first.dumps[1];
    EXPECT_EQ(arrived["scene"], "GamePlay");
    EXPECT_EQ(arrived["loaded"], true);
    EXPECT_EQ(arrived["loadedRaised"], 1);
    // The ads started with the fetched pause: reset to now + 45 s before the game scene came.
    double started = arrived["ads"]["nextAdsTime"].get<double>() - 45;
    // Taking 45 off the next ad time gives back the moment the ads started. A next time of 46.2,
    // say, means a start at 1.2 s, which must lie after zero and no later than the dump itself.
    EXPECT_GT(started, 0);
    EXPECT_LE(started, arrived["time"].get<double>());

    const Json& playing = first.dumps[2];
    EXPECT_EQ(playing["state"], "PREPARE");
    EXPECT_EQ(playing["loadedRaised"], 1) << "raised once per start";
    EXPECT_EQ(playing["ads"]["bannerShown"], true);
    EXPECT_GE(playing["ads"]["collapBannerRequests"].get<int>(), 2)
        << "one at the ads' start, one at the level's preparation";
    EXPECT_EQ(CountEvents(playing, "af_rewarded_api_called"), 1);

    const Json& prefs = first.dumps[3];
    EXPECT_EQ(prefs["rc_Ad_DelayBetweenFS"], 45.0);
    EXPECT_EQ(prefs["rc_LvShowRate"], 7);
    // This key is not in rc.json, so finding it here shows that values the file left out are
    // stored beside the two it set.
    EXPECT_EQ(prefs["rc_Ad_DelayBetweenRVAndFS"], 15.0) << "the whole set is cached";

    // No --remote-config this time, and the data folder is the one the first run left, so the 45 s
    // can only come from what that run stored.
    RunResult second = Run("until scene=GamePlay 10\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    ASSERT_EQ(second.dumps.size(), 1u);
    EXPECT_EQ(second.dumps[0]["loaded"], true);
    double cachedStart = second.dumps[0]["ads"]["nextAdsTime"].get<double>() - 45;
    // The scene must come within 10 s, so a start at 10 with the default pause would give 10 + 30
    // - 45 = -5 and fail here.
    EXPECT_GT(cachedStart, 0) << "the cached pause of 45 s, not the default 30 s";
    EXPECT_LE(cachedStart, second.dumps[0]["time"].get<double>());
}

TEST_F(StartupScript, RewardedVideoFromTheTestPanelGrantsWhenWatchedAndNotWhenSkipped) {
    const std::string showAndWait = "click AdTesting.ShowReward\nframes 2\ndump\n";
    // The five dumps are: before any ad, first ad showing, after its close, second ad showing,
    // after its skip. Both ads are opened by the same commands, so only the way they end differs.
    RunResult r =
        Run("until scene=GamePlay 10\nwait 1\ndump\n" + showAndWait +
                "ad close\nframes 3\ndump\nwait 1\n" + showAndWait + "ad skip\nframes 3\ndump\n",
            "--ad-test-panel --ads fill=1,load=0.5,length=2");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 5u) << r.errors;

    EXPECT_EQ(r.dumps[0]["ads"]["rewardedReady"], true);
    EXPECT_EQ(r.dumps[0]["adTestPanel"], "Ad Testing");

    struct Step {
        const char* label;
        const char* showing;  // null: no ad on screen
        int completed;        // reward events in this dump
    };
    // The completed counts run 0, 1, 0, 0. The third is back at 0 because a dump is expected to
    // list the events since the dump before it, not the whole run's.
    const Step steps[] = {
        {"Begin Reward", "rewarded", 0},
        {"Success Reward", nullptr, 1},  // watched to the end
        {"Begin Reward", "rewarded", 0},
        {"Failed Reward", nullptr, 0},  // skipped
    };
    // Dump 0 was taken before the first click, so step i is checked against dump i + 1.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Json& d = r.dumps[i + 1];
        EXPECT_EQ(d["adTestPanel"], steps[i].label);
        // The null case needs its own branch: a null char pointer cannot be turned into a JSON
        // string to compare with.
        if (steps[i].showing)
            EXPECT_EQ(d["ads"]["showing"], steps[i].showing);
        else
            EXPECT_TRUE(d["ads"]["showing"].is_null());
        EXPECT_EQ(CountEvents(d, "af_rewarded_ad_completed"), steps[i].completed);
    }
    EXPECT_EQ(CountEvents(r.dumps[1], "vantor_game_ad_show_rewarded_video_home"), 1);
}

TEST_F(StartupScript, BadAdsOptionsAndAnAdCommandWithoutAnAdStopTheRun) {
    struct Case {
        const char* args;
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"--ads fill=2", "dump\n", "--ads takes"},
        {"--ads load=soon", "dump\n", "--ads takes"},
        {"--ads speed=1", "dump\n", "--ads takes"},
        {"--ads fill=1,", "dump\n", "--ads takes"},
        {"--ads locally", "dump\n", "--ads takes"},
        {"", "until scene=GamePlay 10\nad close\n", "line 2: ad close: no advertisement"},
        {"", "ad later\n", "ad expects close or skip"},
        {"", "until scene=Nowhere 0.5\n", "scene Nowhere not loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " / " + c.script);
        RunResult r = Run(c.script, c.args);
        // Bad options and failing script commands share exit code 2, so the error text is what
        // tells the cases apart.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
    }
}

// `--ads local` names the local network (the page's choice over web_ads_client), as it is.
TEST_F(StartupScript, AdsLocalKeepsTheLocalNetwork) {
    RunResult r = Run("until scene=GamePlay 10\nwait 2\ndump\n", "--ads local");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(r.dumps[0]["ads"]["rewardedReady"].get<bool>());
    // Looked up with contains, since operator[] on this non-const dump would insert the missing
    // key as null.
    EXPECT_FALSE(r.dumps[0]["ads"].contains("page"));
}

}  // namespace
