// Experiments through the real load: a variant's values go over the document's, every bad
// document or value is logged and leaves the values the game has without the experiment, the
// cache keeps the document's own values, and the assignment is saved.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/RemoteConfig.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/data/RemoteConfigScene.h"
#include "vsdk/analytics/InstallIdentity.h"
#include "vsdk/config/Experiments.h"

namespace {

using engine::PlayerPrefs;

// The level count tells the sources of a design apart: two levels for the built-in one, three for
// the document's and four for the variant's in the first test. Keep the counts different, as the
// size checks rely on them.
constexpr const char* kBuiltIn = R"({"liLvData":[{},{}]})";
constexpr const char* kThree = R"({"liLvData":[{},{},{}]})";
const std::string kInstall = "0123456789abcdef0123456789abcdef";

// One experiment every install is in, with one variant holding `values`.
std::string OneVariant(const std::string& values) {
    // `values` is pasted in unescaped, so it must itself be JSON text. With {"StartCoin":900} the
    // result is [{"id":"e1","variants":[{"name":"v","weight":1,"values":{"StartCoin":900}}]}].
    return R"([{"id":"e1","variants":[{"name":"v","weight":1,"values":)" + values + "}]}]";
}

class RemoteConfigExperimentsTest : public game::test::RemoteConfigScene {
protected:
    // The base class has built the engine before this body runs, and the component is added only
    // in Start, so the fixed install id and first start time are stored before a load begins.
    RemoteConfigExperimentsTest() : RemoteConfigScene(kBuiltIn) {
        vsdk::InstallIdentity::Forget();
        PlayerPrefs::SetString(vsdk::InstallIdentity::idKey, kInstall);
        PlayerPrefs::SetString(vsdk::InstallIdentity::firstStartKey, "2027-01-04 10:00:00");
    }
    ~RemoteConfigExperimentsTest() override { vsdk::InstallIdentity::Forget(); }
    // The document's own values, with `experiments` as its Experiments key.
    void Serve(const std::string& experiments) {
        // The assignment replaces the whole list, so serving again also drops the Experiments
        // entry of the call before. An empty argument leaves the key out altogether.
        service->values = {{"StartCoin", "700"}, {"TimeInterIG", "40"}, {"LvDesign", kThree}};
        if (!experiments.empty()) service->values.emplace_back("Experiments", experiments);
    }
    // Serve comes first, as the fetch runs inside Load. Before a second Start the earlier
    // component must be destroyed, because a duplicate removes itself.
    void Start() {
        AddRemoteConfig();
        Load();
    }
};

TEST_F(RemoteConfigExperimentsTest, VariantValuesGoOverTheDocument) {
    // Three forms of value are tried: a plain number, a group whose member DelayBetweenFS lands in
    // Ad_DelayBetweenFS, and a level design given as a string of escaped JSON.
    Serve(OneVariant(R"({"StartCoin":900,"Ad_Settings":{"DelayBetweenFS":45},"LvDesign":)"
                     R"("{\"liLvData\":[{},{},{},{}]}"})"));
    engine::test::LogCapture log;
    Start();
    // gtest evaluates the streamed message only when the check fails, and then the list has an
    // entry, so errors[0] is not read from an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors[0];
    EXPECT_EQ(rc->StartCoin, 900);
    EXPECT_EQ(rc->Ad_DelayBetweenFS, 45.f);
    EXPECT_EQ(rc->TimeInterIG, 40) << "the document's other keys stay";
    ASSERT_TRUE(rc->configLvDesign.has_value());
    EXPECT_EQ(rc->configLvDesign->liLvData.size(), 4u);
    EXPECT_EQ(PlayerPrefs::GetString(vsdk::kExperimentAssignmentsKey), R"({"e1":"v"})");
    // The cache is the document's: the variant is put over it again at each start.
    EXPECT_EQ(PlayerPrefs::GetInt("rc_StartCoin"), 700);
    // The document serves no Ad_DelayBetweenFS, so the cache holds 30, the value without the
    // variant, and not the 45 in play.
    EXPECT_EQ(PlayerPrefs::GetFloat("rc_Ad_DelayBetweenFS"), 30.f);
}

TEST_F(RemoteConfigExperimentsTest, BadExperimentsLeaveTheValuesWithoutThem) {
    // `logged` is a fragment that at least one error must contain. The weight -2 parses and fails
    // the weight check, while 1e999 is too large for a double and is already refused as JSON.
    struct Case {
        std::string experiments;
        const char* logged;
    } cases[] = {
        {"[{\"id\":", "not JSON"},
        {R"({"id":"e1"})", "not a JSON array"},
        {R"([{"id":"e1","variants":[{"name":"v","weight":0,"values":{"StartCoin":900}}]}])",
         "add up to"},
        {R"([{"id":"e1","variants":[{"name":"v","weight":-2,"values":{"StartCoin":900}}]}])",
         "finite number"},
        {R"([{"id":"e1","variants":[{"name":"v","weight":1e999,"values":{"StartCoin":900}}]}])",
         "not JSON"},
        {R"([{"id":"e1","weights":1,"variants":[{"name":"v","weight":1,"values":{"StartCoin":9}}]}])",
         "unknown key"},
        {OneVariant(R"({"StartCoins":900})"), "StartCoins, which is no remote value"},
        {OneVariant(R"({"StartCoin":-5})"), "StartCoin"},
        {OneVariant(R"({"TimeInterIG":"soon"})"), "not a number of its kind"},
        {OneVariant(R"({"TimeInterIG":2.5})"), "not a number of its kind"},
        {OneVariant(R"({"LvDesign":"{\"liLvData\":[]}"})"), "without the experiment"},
    };
    for (const Case& c : cases) {
        Serve(c.experiments);
        engine::test::LogCapture log;
        Start();
        bool said = false;
        for (const std::string& e : log.errors)
            said = said || e.find(c.logged) != std::string::npos;
        EXPECT_TRUE(said) << c.experiments << (log.errors.empty() ? "" : "\n" + log.errors[0]);
        // 700 is neither the variant's 900 nor the default 500, so it shows that the document was
        // still merged after its experiment was refused.
        EXPECT_EQ(rc->StartCoin, 700) << c.experiments;
        EXPECT_EQ(rc->TimeInterIG, 40) << c.experiments;
        ASSERT_TRUE(rc->configLvDesign.has_value());
        EXPECT_EQ(rc->configLvDesign->liLvData.size(), 3u) << c.experiments;
        // The text has to return to the document's as well as the parsed object, since the last
        // case replaces it with a design that has no levels.
        EXPECT_EQ(rc->LvDesign, kThree) << c.experiments;
        // The object goes with the next frame, which leaves the place free for the component of
        // the next round.
        engine::Destroy(&rc->gameObject());
        engine.Tick(1.f / 60);
        // Cached values and assignments would otherwise reach the next round. The stored install
        // id goes too, which does not matter here because a lone variant takes every install.
        PlayerPrefs::DeleteAll();
        vsdk::InstallIdentity::Forget();
    }
}

TEST_F(RemoteConfigExperimentsTest, OfflineStartKeepsTheVariantAndAnEndedOneLeavesNothing) {
    Serve(OneVariant(R"({"StartCoin":900})"));
    // This start fills the preferences that the offline start depends on, so they are not wiped
    // between the starts of this test.
    Start();
    ASSERT_EQ(rc->StartCoin, 900);
    engine::Destroy(&rc->gameObject());
    engine.Tick(1.f / 60);

    service->status = engine::FetchStatus::Failure;  // no network: the cache alone
    Start();
    EXPECT_EQ(rc->StartCoin, 900);
    engine::Destroy(&rc->gameObject());
    engine.Tick(1.f / 60);

    service->status = engine::FetchStatus::Success;
    Serve("");  // the experiment ended
    Start();
    // The 700 comes from the document again, and the saved assignment is removed along with the
    // experiment.
    EXPECT_EQ(rc->StartCoin, 700);
    EXPECT_FALSE(PlayerPrefs::HasKey(vsdk::kExperimentAssignmentsKey));
}

TEST_F(RemoteConfigExperimentsTest, WithoutExperimentsNothingChanges) {
    Serve("");
    Start();
    EXPECT_EQ(rc->StartCoin, 700);
    EXPECT_FALSE(PlayerPrefs::HasKey(vsdk::kExperimentAssignmentsKey));
    EXPECT_FALSE(rc->TextBeforeExperiments("LvDesign").has_value());
}

}  // namespace
