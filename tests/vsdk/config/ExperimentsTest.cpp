// Experiments: what the document may say, the bucket hash, the spread over the weights, the
// audience by first start and the stickiness of an assignment.
#include "vsdk/config/Experiments.h"

#include <gtest/gtest.h>

#include <map>

namespace vsdk {
namespace {

// Without errorsOut the messages are dropped, so callers that leave it out rely on the parsed
// result alone to show a failure.
std::vector<Experiment> Parse(const std::string& text,
                              std::vector<std::string>* errorsOut = nullptr) {
    std::vector<std::string> errors;
    auto out = ParseExperiments(text, errors);
    if (errorsOut) *errorsOut = errors;
    return out;
}

// Ids as the game makes them: 32 hex digits, here from a counter.
std::string IdNumber(int n) {
    char buf[40];
    // Unsigned multiplication wraps at 32 bits, which scatters the first half while the second
    // half keeps ids distinct: n = 1 gives 000000009e3779b1 followed by 0000000000000001.
    std::snprintf(buf, sizeof buf, "%016x%016x", n * 2654435761u, n);
    return buf;
}

TEST(ExperimentsTest, ReadsAWellFormedDocument) {
    std::vector<std::string> errors;
    auto e = Parse(R"([{"id":"cheap_dinos","audience":"new","start":"2027-01-10",
        "variants":[{"name":"control","weight":50,"values":{}},
                    {"name":"cheap","weight":50.5,"values":{"StartCoin":900,"LvDesign":"{}",
                     "Ad_Settings":{"DelayBetweenFS":45}}}]},
        {"id":"b2","variants":[{"name":"only","weight":1}]}])",
                   &errors);
    // The streamed message is evaluated only when the check fails, so errors[0] is not read from
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].newInstallsOnly);
    // A start given as a date alone means midnight at the beginning of that day.
    EXPECT_EQ(e[0].start.ToString(), "2027-01-10 00:00:00");
    ASSERT_EQ(e[0].variants.size(), 2u);
    EXPECT_EQ(e[0].variants[1].weight, 50.5);
    // Values are held as text whatever their JSON type: the number 900 becomes "900", a string
    // loses its quotes, and an object becomes compact JSON. The comparison also fixes their order
    // as that of the document.
    std::vector<std::pair<std::string, std::string>> values = {
        {"StartCoin", "900"}, {"LvDesign", "{}"}, {"Ad_Settings", R"({"DelayBetweenFS":45})"}};
    EXPECT_EQ(e[0].variants[1].values, values);
    EXPECT_FALSE(e[1].newInstallsOnly) << "the audience is everyone unless said";
}

TEST(ExperimentsTest, RefusesWhatIsMalformedAndKeepsTheRest) {
    const std::string good = R"({"id":"ok","variants":[{"name":"a","weight":1}]})";
    // Each row sets either experiment or document and leaves the other null; says is a fragment
    // expected in the first error.
    struct Case {
        const char* experiment;  // put before a good one; null: the document is `document`
        const char* document;
        const char* says;
    } cases[] = {
        {nullptr, "{not json", "not JSON"},
        {nullptr, R"({"id":"x"})", "not a JSON array"},
        {R"(7)", nullptr, "not an object"},
        {R"({"id":"a b","variants":[{"name":"a","weight":1}]})", nullptr, "letters, digits"},
        {R"({"variants":[{"name":"a","weight":1}]})", nullptr, "needs an id"},
        {R"({"id":"ok","variants":[{"name":"a","weight":1}]})", nullptr, "used twice"},
        {R"({"id":"x","audiance":"all","variants":[{"name":"a","weight":1}]})", nullptr,
         "unknown key \"audiance\""},
        {R"({"id":"x","audience":"old","variants":[{"name":"a","weight":1}]})", nullptr,
         "\"all\" or \"new\""},
        {R"({"id":"x","audience":"new","variants":[{"name":"a","weight":1}]})", nullptr,
         "needs a start"},
        {R"({"id":"x","audience":"new","start":"10/01/2027","variants":[{"name":"a","weight":1}]})",
         nullptr, "start is"},
        {R"({"id":"x","variants":[]})", nullptr, "needs variants"},
        {R"({"id":"x","variants":[{"name":"a","weight":0},{"name":"b","weight":0}]})", nullptr,
         "add up to"},
        {R"({"id":"x","variants":[{"name":"a","weight":-1},{"name":"b","weight":5}]})", nullptr,
         "finite number of 0 or more"},
        {R"({"id":"x","variants":[{"name":"a","weight":"50"}]})", nullptr, "needs a weight"},
        // Not finite: JSON has no infinity, and a number past the double range is no JSON here.
        {nullptr, R"([{"id":"x","variants":[{"name":"a","weight":1e999}]}])", "not JSON"},
        {R"({"id":"x","variants":[{"name":"a","weight":1},{"name":"a","weight":1}]})", nullptr,
         "used twice"},
        {R"({"id":"x","variants":[{"name":"a","weight":1,"value":{}}]})", nullptr,
         "unknown key \"value\""},
        {R"({"id":"x","variants":[{"name":"a","weight":1,"values":[1]}]})", nullptr,
         "not an object of key"},
    };
    for (const Case& c : cases) {
        // The bad experiment goes in front of the good one, so a parser that stopped at the first
        // error would lose "ok". In the "used twice" row for the id, the first "ok" is kept and
        // the second refused, which again leaves one.
        std::string text =
            c.document ? c.document : "[" + std::string(c.experiment) + "," + good + "]";
        std::vector<std::string> errors;
        auto e = Parse(text, &errors);
        // An ASSERT, because the next line reads errors[0].
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        if (c.document) {
            EXPECT_TRUE(e.empty()) << text;
        } else {
            ASSERT_EQ(e.size(), 1u) << text;
            EXPECT_EQ(e[0].id, "ok") << "the other experiments still run: " << text;
        }
    }
    // Keys an experiment must not set are dropped alone.
    std::vector<std::string> errors;
    // Two of the three keys are refused with one error each, and the variant keeps StartCoin, so
    // an error here does not mean that the experiment was dropped.
    auto e = Parse(R"([{"id":"x","variants":[{"name":"a","weight":1,
        "values":{"Experiments":"[]","NewUserParams":"StartCoin","StartCoin":9}}]}])",
                   &errors);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(errors.size(), 2u);
    ASSERT_EQ(e[0].variants[0].values.size(), 1u);
    EXPECT_EQ(e[0].variants[0].values[0].first, "StartCoin");
}

TEST(ExperimentsTest, BucketIsFnv1aOfIdSlashExperiment) {
    // FNV-1a 64 of the empty text and of "a", the published test values.
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    std::string id = "0123456789abcdef0123456789abcdef";
    // The remainder gives buckets 0 to 9999, so one percent of the weight is 100 buckets. Hashing
    // the experiment's id along with the install's gives an install a separate bucket in each
    // experiment.
    EXPECT_EQ(ExperimentBucket(id, "cheap_dinos"),
              static_cast<int>(Fnv1a64(id + "/cheap_dinos") % 10000));
}

TEST(ExperimentsTest, SpreadFollowsTheWeights) {
    // The variant without weight stands between two that have some, so a wrong comparison at its
    // edge would give it a bucket.
    auto e = Parse(R"([{"id":"spread","variants":[{"name":"a","weight":20},{"name":"b","weight":30},
        {"name":"off","weight":0},{"name":"c","weight":50}]}])");
    ASSERT_EQ(e.size(), 1u);
    std::map<std::string, int> counts;
    const int n = 20000;
    // No earlier assignments are passed, so each id is placed by its bucket alone; the empty first
    // start does not matter because the audience is everyone.
    for (int i = 0; i < n; ++i) ++counts[AssignExperiments(e, {}, IdNumber(i), "")["spread"]];
    // The ids are fixed, so the counts are the same on each run. For 20000 even draws the standard
    // deviation of a share is at most about 0.0035, so 0.015 leaves room for chance but not for a
    // wrong weight.
    EXPECT_NEAR(counts["a"] / double(n), 0.20, 0.015);
    EXPECT_NEAR(counts["b"] / double(n), 0.30, 0.015);
    EXPECT_NEAR(counts["c"] / double(n), 0.50, 0.015);
    EXPECT_EQ(counts["off"], 0) << "a weight of 0 takes no new install";
    // The edges of the bucket range land in the first and last variants with weight.
    EXPECT_EQ(VariantForBucket(e[0], 0).name, "a");
    EXPECT_EQ(VariantForBucket(e[0], 9999).name, "c");
    // 20 / 30 / 0 / 50: buckets 0-1999, 2000-4999 and 5000-9999.
    EXPECT_EQ(VariantForBucket(e[0], 1999).name, "a");
    EXPECT_EQ(VariantForBucket(e[0], 2000).name, "b");
    // The running sums 20, 50, 50 and 100 end at buckets 2000, 5000, 5000 and 10000, so "off" has
    // an empty range and 5000 follows 4999 straight into "c".
    EXPECT_EQ(VariantForBucket(e[0], 4999).name, "b");
    EXPECT_EQ(VariantForBucket(e[0], 5000).name, "c");
}

TEST(ExperimentsTest, AssignmentIsStickyWhenWeightsChange) {
    auto before =
        Parse(R"([{"id":"w","variants":[{"name":"a","weight":50},{"name":"b","weight":50}]}])");
    auto after =
        Parse(R"([{"id":"w","variants":[{"name":"a","weight":1},{"name":"b","weight":99}]}])");
    // Each id is assigned three times: under the old weights, under the new ones with no history,
    // and under the new ones with the first result passed in. Only the second may differ from the
    // first.
    int moved = 0, kept = 0;
    for (int i = 0; i < 2000; ++i) {
        ExperimentAssignments first = AssignExperiments(before, {}, IdNumber(i), "");
        ExperimentAssignments fresh = AssignExperiments(after, {}, IdNumber(i), "");
        ExperimentAssignments again = AssignExperiments(after, first, IdNumber(i), "");
        EXPECT_EQ(again, first);
        moved += fresh != first;
        kept += again == first;
    }
    // "a" shrinks from buckets 0-4999 to 0-99, so about 49 percent of the installs, some 980 of
    // 2000, would move. The check keeps the stickiness result from passing merely because the
    // weights made no difference.
    EXPECT_GT(moved, 500) << "the new weights alone would move many installs";
    EXPECT_EQ(kept, 2000);

    // A variant that went is assigned anew; an experiment that went leaves the assignments.
    auto renamed = Parse(R"([{"id":"w","variants":[{"name":"c","weight":1}]}])");
    // Comparing the whole map shows both effects: "a" is no longer a variant of "w" and gives way
    // to "c", and "old" is gone altogether.
    EXPECT_EQ(AssignExperiments(renamed, {{"w", "a"}, {"old", "x"}}, IdNumber(1), ""),
              (ExperimentAssignments{{"w", "c"}}));
}

TEST(ExperimentsTest, NewInstallsOnlyByFirstStart) {
    auto e = Parse(R"([{"id":"n","audience":"new","start":"2027-01-10 12:00:00",
        "variants":[{"name":"a","weight":1}]}])");
    // The start itself counts as new, and one second earlier does not. An empty variant is how an
    // install outside the audience is recorded.
    struct Case {
        const char* firstStart;
        const char* variant;
    } cases[] = {
        {"2027-01-10 11:59:59", ""},
        {"2027-01-10 12:00:00", "a"},
        {"2027-02-01 00:00:00", "a"},
        {"", ""},  // progress from before ids existed: an old install
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssignExperiments(e, {}, IdNumber(3), c.firstStart)["n"], c.variant)
            << c.firstStart;
    // Outside once, outside for good: the audience is judged once.
    auto everyone = Parse(R"([{"id":"n","variants":[{"name":"a","weight":1}]}])");
    // The stored empty variant counts as a decision already made, so it holds even though the
    // document now admits everyone.
    EXPECT_EQ(AssignExperiments(everyone, {{"n", ""}}, IdNumber(3), "")["n"], "");
}

TEST(ExperimentsTest, SavedTextRoundTrips) {
    std::string error;
    // The empty variant has to survive saving: if it were lost, an install judged outside would be
    // judged again at a later start.
    ExperimentAssignments a{{"n", ""}, {"w", "b"}};
    EXPECT_EQ(AssignmentsText(a), R"({"n":"","w":"b"})");
    EXPECT_EQ(ParseAssignments(AssignmentsText(a), error), a);
    EXPECT_TRUE(error.empty());
    // Text cut short gives no assignments and sets the error, which the check above has just shown
    // to be empty.
    EXPECT_TRUE(ParseAssignments("[1,2", error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vsdk
