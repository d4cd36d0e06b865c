// The sensible ranges of the tuning values and stored numbers: the findings as data, and the
// remote configuration refusing bad remote and cached numbers with the last good value.
#include "game/data/TuningRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/Preferences.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/data/RemoteConfigScene.h"
#include "tests/vsdk/config/FakeRemoteConfigService.h"

namespace {

using game::CheckTuningValue;
using game::RemoteConfig;

// Checks the range table for tuning values directly, then through the remote configuration. The
// first two tests call the checks on plain numbers and on a parsed document. The later ones put
// cached and remote values in place, let a RemoteConfig component load them, and read the result
// from its fields, the captured error log and the preferences. Those inputs have to be set before
// Load(), since loading is when the component picks them up.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TuningRangesTest, FindingsNameTheKeyTheValueAndWhy) {
    struct Case {
        const char* key;
        double value;
        const char* reason;  // empty: accepted
    };
    const Case cases[] = {
        {"winBonusCoin", 10, ""},
        {"winBonusCoin", kNaN, "not a finite number"},
        {"winBonusCoin", -kInf, "not a finite number"},
        {"atkPrice", 0, "outside 1 to 1E+12 for the attack price"},
        {"TimeDelayNoThank", 3600, "outside 0 to 10 for the seconds before the no-thanks"},
        {"TimeDelayNoThank", 0, ""},
        {"YSelected", kInf, "not a finite number"},
        {"StartCoin", 2.5, "not a whole number"},
        {"coin", -1, "outside 0 to"},
        {"coin", 3e38, ""},
        {"LvShowRate", -5, ""},  // a level threshold: any whole value works
        {"LvShowRate", kNaN, "not a finite number"},
    };
    for (const Case& c : cases) {
        auto finding = CheckTuningValue(c.key, c.value);
        // An accepted value must yield no finding at all. The message may dereference the finding
        // because gtest evaluates it only when the expectation fails, which is when a finding
        // exists.
        if (!*c.reason) {
            EXPECT_FALSE(finding) << c.key << " " << c.value << ": " << finding->reason;
            continue;
        }
        // Fatal on purpose: the lines below dereference the finding.
        ASSERT_TRUE(finding) << c.key << " " << c.value;
        EXPECT_EQ(finding->key, c.key);
        // NaN compares unequal even to itself, so a NaN case passes through isnan instead of the
        // comparison.
        EXPECT_TRUE(finding->value == c.value || std::isnan(c.value));
        // A substring match, so a case may give only the start of a reason: "outside 0 to" for
        // coin leaves the upper bound open.
        EXPECT_NE(finding->reason.find(c.reason), std::string::npos) << finding->reason;
    }
    // The lookup must return the address of this very entry. Two entries with the same key would
    // fail here, because the lookup can return only one of them. The range test also fails if
    // either bound is NaN.
    for (const game::TuningRange& r : game::TuningRanges())
        EXPECT_TRUE(r.min <= r.max && game::FindTuningRange(r.key) == &r) << r.key;
}

TEST(TuningRangesTest, ADocumentIsCheckedKeyByKey) {
    auto doc = engine::json::Json::parse(
        R"({"winBonusCoin":1e30,"atkPrice":"cheap","YSelected":1.5,"IRC_ADR":"x","Ad_DelayBetweenFS":-1})");
    // Three of the five entries are reported: 1e30 and -1 lie outside their ranges and "cheap" is
    // text where a number belongs. YSelected accepts the fraction 1.5, and the text under IRC_ADR
    // gives no finding.
    auto findings = game::CheckTuningDocument(doc);
    std::vector<std::string> keys;
    for (const auto& f : findings) keys.push_back(f.key);
    // Findings are expected in byte order of the keys, capitals first, although the document lists
    // winBonusCoin first.
    EXPECT_EQ(keys, (std::vector<std::string>{"Ad_DelayBetweenFS", "atkPrice", "winBonusCoin"}));
}

class RefusedTuningTest : public game::test::RemoteConfigScene {
protected:
    RefusedTuningTest() : RemoteConfigScene(R"({"liLvData":[{"lvInfo":1}]})") {}
    // The component joins after the test has set the cached values it is to read.
    void Load() {
        AddRemoteConfig();
        // The qualified name is needed: a plain Load() would call this method again without end.
        RemoteConfigScene::Load();
        ASSERT_TRUE(rc->IsLoaded());
    }
    bool Logged(const std::string& text) const {
        for (const std::string& e : log.errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    // Constructed after the base scene and anew for each test, so the error counts below cover one
    // test only.
    engine::test::LogCapture log;
};

TEST_F(RefusedTuningTest, EveryFloatTuningValueHasARange) {
    Load();
    // A float field added to the configuration without an entry in the range table fails here.
    // Fields of other types are not required to have one.
    for (const vsdk::ConfigField& f : rc->Fields()) {
        if (f.type == vsdk::FieldType::Float) {
            EXPECT_TRUE(game::FindTuningRange(f.name)) << f.name;
        }
    }
    EXPECT_TRUE(log.errors.empty()) << "the defaults are inside their ranges";
}

TEST_F(RefusedTuningTest, RemoteNumbersOutOfRangeKeepTheLastGoodValueAndAreNeverCached) {
    // A cached value is stored under the field's name with "rc_" in front.
    engine.prefs().SetFloat("rc_winBonusCoin", 7.f);   // a good cached value
    engine.prefs().SetFloat("rc_loseBonusCoin", NAN);  // a bad one
    // Remote values arrive as text. Five of these eight are refused: inf, 1e9, nan and the two
    // zeros. The 2, 2 and 900 are accepted.
    service->values = {{"winBonusCoin", "inf"},     {"loseBonusCoin", "2"},
                       {"TimeDelayNoThank", "1e9"}, {"YSelected", "nan"},
                       {"atkPrice", "0"},           {"CoinSpawnRatio", "2"},
                       {"lvLimitAtkPrice", "0"},    {"StartCoin", "900"}};
    Load();
    EXPECT_EQ(rc->winBonusCoin, 7.f) << "the cached value was the last good one";
    // The cached NaN is dropped first, then the valid remote 2 is taken, so a bad cache does not
    // block a good remote value.
    EXPECT_EQ(rc->loseBonusCoin, 2.f);
    // The test caches nothing for this key, so the refused 1e9 leaves the field at the 5 it had
    // before.
    EXPECT_EQ(rc->TimeDelayNoThank, 5.f);
    EXPECT_EQ(rc->YSelected, 1.f);
    EXPECT_EQ(rc->atkPrice, 100.f);
    EXPECT_EQ(rc->CoinSpawnRatio, 2.f);
    EXPECT_EQ(rc->lvLimitAtkPrice, 20);
    EXPECT_EQ(rc->StartCoin, 900);
    for (const char* key : {"cached value of loseBonusCoin", "remote value of winBonusCoin",
                            "remote value of TimeDelayNoThank", "remote value of YSelected",
                            "remote value of atkPrice", "remote value of lvLimitAtkPrice"})
        EXPECT_TRUE(Logged(key)) << key;
    // Five refused remote values plus the one refused cached value; a seventh error would mean
    // that an accepted value was reported too.
    EXPECT_EQ(log.errors.size(), 6u);
    EXPECT_EQ(engine.prefs().GetFloat("rc_winBonusCoin"), 7.f);
    // The test never wrote this key, so the 5 shows that the value kept in the field is what gets
    // cached, not the refused 1e9.
    EXPECT_EQ(engine.prefs().GetFloat("rc_TimeDelayNoThank"), 5.f);
    EXPECT_EQ(engine.prefs().GetFloat("rc_loseBonusCoin"), 2.f);
}

}  // namespace
