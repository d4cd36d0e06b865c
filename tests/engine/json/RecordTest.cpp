// JSON records: exact compact output in field order, and the reading rules (missing keys keep
// defaults, unknown keys ignored, wrong types keep defaults, bad text leaves the record alone).
#include "engine/json/Record.h"

#include <gtest/gtest.h>

namespace recordtest {

// The smallest record here. Its defaults are what the reading tests expect back when a key is
// missing or has the wrong type.
struct BObjData {
    std::string type;
    int lv = 1;
    int posIndex = 0;
};
// The order of the names here is the order of the keys in the output, which the tests compare as
// exact text.
MB_JSON_RECORD(BObjData, type, lv, posIndex)

struct AllyData {
    std::vector<BObjData> liAOData;
};
MB_JSON_RECORD(AllyData, liAOData)

enum class Mode { Off = 0, Normal = 1, Hard = 2 };
// Makes the enum travel as its number: Hard is written as 2, and the string "Hard" is refused on
// reading.
MB_JSON_ENUM_AS_INT(Mode)

struct Tuning {
    float price = 1.5f;
    double ratio = 0.25;
    bool enabled = true;
    Mode mode = Mode::Normal;
    std::vector<int> steps{1, 2};
    std::vector<float> weights;
    // Differs from BObjData's own defaults in all three fields, so a test can tell whether a
    // partly given nested object keeps the outer record's values or starts afresh.
    BObjData preset{"CHARACTER", 2, 4};
    std::string title = "title";
};
MB_JSON_RECORD(Tuning, price, ratio, enabled, mode, steps, weights, preset, title)

struct Wide {
    // One field for each numeric type under test, all starting at 7. No case in the range table
    // writes a 7, so a changed field shows that its number was accepted.
    int64_t i64 = 7;
    uint64_t u64 = 7;
    int i32 = 7;
    uint8_t u8 = 7;
    float f = 7;
    double d = 7;
};
MB_JSON_RECORD(Wide, i64, u64, i32, u8, f, d)

}  // namespace recordtest

namespace engine {
namespace {

using recordtest::AllyData;
using recordtest::BObjData;
using recordtest::Mode;
using recordtest::Tuning;

TEST(Record, WritesCompactInFieldOrder) {
    EXPECT_EQ(ToJson(BObjData{"DINOSAUR", 3, 13}), R"({"type":"DINOSAUR","lv":3,"posIndex":13})");
    AllyData ally{{{"DINOSAUR", 3, 13}, {"CHARACTER", 1, 14}}};
    EXPECT_EQ(ToJson(ally), R"({"liAOData":[{"type":"DINOSAUR","lv":3,"posIndex":13},)"
                            R"({"type":"CHARACTER","lv":1,"posIndex":14}]})");
    // An empty list is still written, as [], and its key is not left out.
    EXPECT_EQ(ToJson(AllyData{}), R"({"liAOData":[]})");
}

TEST(Record, FloatsPrintShortestAndEnumsAsIntegers) {
    Tuning t;
    t.price = 0.1f;
    // A third prints with just the digits a float needs. Widened to double first, it would print a
    // longer tail. The whole value 2 keeps its ".0", so it stays a float in the text.
    t.weights = {1.f / 3.f, 2.f};
    t.mode = Mode::Hard;
    EXPECT_EQ(ToJson(t),
              R"({"price":0.1,"ratio":0.25,"enabled":true,"mode":2,"steps":[1,2],)"
              R"("weights":[0.33333334,2.0],"preset":{"type":"CHARACTER","lv":2,"posIndex":4},)"
              R"("title":"title"})");
}

TEST(Record, RoundTrips) {
    Tuning t;
    t.price = 123.456f;
    t.enabled = false;
    t.mode = Mode::Off;
    // The default is {1, 2}, so reading back an empty list shows that [] replaces the default and
    // is not treated as a missing key.
    t.steps = {};
    t.weights = {0.7f};
    t.preset = {"DINOSAUR", 10, 0};
    t.title = "caf\xC3\xA9 \"quoted\"";
    Tuning back;
    ASSERT_TRUE(FromJson(ToJson(t), back));
    // Exact equality is right here: the shortest text that identifies a float reads back as the
    // same float.
    EXPECT_EQ(back.price, t.price);
    EXPECT_EQ(back.enabled, false);
    EXPECT_EQ(back.mode, Mode::Off);
    EXPECT_TRUE(back.steps.empty());
    EXPECT_EQ(back.weights, t.weights);
    EXPECT_EQ(back.preset.type, "DINOSAUR");
    EXPECT_EQ(back.preset.lv, 10);
    EXPECT_EQ(back.title, t.title);
}

TEST(Record, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    BObjData b;
    ASSERT_TRUE(FromJson(R"({"lv":7,"extra":{"deep":[1,2]},"colour":"red"})", b));
    EXPECT_EQ(b.type, "");
    EXPECT_EQ(b.lv, 7);
    EXPECT_EQ(b.posIndex, 0);

    AllyData ally;
    ASSERT_TRUE(FromJson("{}", ally));  // a missing list is empty
    EXPECT_TRUE(ally.liAOData.empty());

    Tuning t;
    ASSERT_TRUE(FromJson(R"({"preset":{"lv":9}})", t));  // nested: only lv changes
    EXPECT_EQ(t.preset.type, "CHARACTER");
    EXPECT_EQ(t.preset.lv, 9);
    EXPECT_EQ(t.preset.posIndex, 4);
}

TEST(Record, WrongTypesKeepDefaults) {
    Tuning t;
    // Each value has a type its field does not take, including near misses: true for a number and
    // 1 for a bool. The call still succeeds, because a wrong type costs only its own field.
    ASSERT_TRUE(FromJson(R"({"price":"cheap","ratio":true,"enabled":1,"mode":"Hard",)"
                         R"("steps":{"a":1},"preset":[1],"title":5})",
                         t));
    Tuning defaults;
    EXPECT_EQ(t.price, defaults.price);
    EXPECT_EQ(t.ratio, defaults.ratio);
    EXPECT_EQ(t.enabled, defaults.enabled);
    EXPECT_EQ(t.mode, defaults.mode);
    EXPECT_EQ(t.steps, defaults.steps);
    EXPECT_EQ(t.preset.type, "CHARACTER");
    EXPECT_EQ(t.title, "title");

    BObjData b;
    ASSERT_TRUE(FromJson(R"({"lv":2.5,"posIndex":4294967296,"type":null})", b));
    EXPECT_EQ(b.lv, 1);        // not a whole number
    EXPECT_EQ(b.posIndex, 0);  // out of int range
    // Reads into the same record again, so both fields must change from the defaults checked just
    // above.
    ASSERT_TRUE(FromJson(R"({"lv":3.0,"posIndex":-2})", b));
    EXPECT_EQ(b.lv, 3);  // a whole float is accepted for an int
    EXPECT_EQ(b.posIndex, -2);
}

TEST(Record, NumbersBeyondTheirFieldAreRefused) {
    using recordtest::Wide;
    // The pairs sit on either side of a limit. -2^63 is the lowest int64 and is taken, while 2^63
    // is one past the highest and is refused. For the byte, 255.0 fits and 256 does not. 1e300 is
    // too large for a float but fits a double.
    struct Case {
        const char* text;
        bool kept;  // the field keeps its default
    };
    // Whole floats at the edges of the integer types: 2^63 rounds to Limits::max() as a
    // double, so only an exact comparison refuses it.
    const Case cases[] = {
        {R"({"i64":9223372036854775808.0})", true},
        {R"({"i64":-9223372036854775808.0})", false},
        {R"({"i64":9223372036854775807})", false},
        {R"({"i64":1e19})", true},
        {R"({"u64":18446744073709551616.0})", true},
        {R"({"u64":-1})", true},
        {R"({"u64":18446744073709551615})", false},
        {R"({"i32":2147483648.0})", true},
        {R"({"i32":-2147483648.0})", false},
        {R"({"u8":256})", true},
        {R"({"u8":255.0})", false},
        {R"({"f":1e300})", true},
        {R"({"f":3.4e38})", false},
        {R"({"d":1e300})", false},
    };
    for (const Case& c : cases) {
        Wide w, defaults;
        // A number out of range does not fail the read; the field is just left as it was.
        ASSERT_TRUE(FromJson(c.text, w)) << c.text;
        // Compares every field, so a number that landed in the wrong one would show as well.
        bool same = w.i64 == defaults.i64 && w.u64 == defaults.u64 && w.i32 == defaults.i32 &&
                    w.u8 == defaults.u8 && w.f == defaults.f && w.d == defaults.d;
        EXPECT_EQ(same, c.kept) << c.text;
    }
}

TEST(Record, NonFiniteFloatsReadBackAsThemselves) {
    using recordtest::Wide;
    Wide w;
    w.f = std::numeric_limits<float>::quiet_NaN();
    w.d = -std::numeric_limits<double>::infinity();
    std::string text = ToJson(w);
    // JSON has no literal for NaN or the infinities, so they are written as strings.
    EXPECT_EQ(text, R"({"i64":7,"u64":7,"i32":7,"u8":7,"f":"NaN","d":"-Infinity"})");
    Wide back;
    // Finite values first, so the checks below pass only if the read really replaced them.
    back.f = 1;
    back.d = 1;
    ASSERT_TRUE(FromJson(text, back));
    EXPECT_TRUE(std::isnan(back.f));
    EXPECT_EQ(back.d, -std::numeric_limits<double>::infinity());
    // Reads into the record filled above: "nan" is not a known spelling, so d keeps the negative
    // infinity from the earlier read.
    ASSERT_TRUE(FromJson(R"({"f":"Infinity","d":"nan"})", back));
    EXPECT_EQ(back.f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.d, -std::numeric_limits<double>::infinity()) << "only the written spellings";
}

TEST(Record, BadArrayElementsAreSkipped) {
    AllyData ally;
    ASSERT_TRUE(FromJson(R"({"liAOData":[{"type":"DINOSAUR","lv":2,"posIndex":10},5,)"
                         R"("x",{"type":"CHARACTER","posIndex":11,"lv":"high"}]})",
                         ally));
    // Four elements go in and two come out: 5 and "x" are not objects and are dropped, with no
    // default record left in their place.
    ASSERT_EQ(ally.liAOData.size(), 2u);
    EXPECT_EQ(ally.liAOData[0].lv, 2);
    EXPECT_EQ(ally.liAOData[1].type, "CHARACTER");
    EXPECT_EQ(ally.liAOData[1].lv, 1);  // its wrongly typed field kept the default
    EXPECT_EQ(ally.liAOData[1].posIndex, 11);
}

TEST(Record, BadTextLeavesTheRecordAlone) {
    // Three kinds of bad input: text that does not parse, valid JSON whose top level is not an
    // object, and a good object followed by more text.
    const char* bad[] = {"",   "not json", R"({"lv":3)", "[1,2]",
                         "42", "\"text\"", "null",       "{\"lv\":3} trailing"};
    for (const char* text : bad) {
        // All three values differ from the defaults, so a record that was reset would fail as
        // surely as one that was partly filled. The cut-off {"lv":3 shows that no field is stored
        // before the whole text has parsed.
        BObjData b{"KEEP", 5, 6};
        EXPECT_FALSE(FromJson(text, b)) << text;
        EXPECT_EQ(b.type, "KEEP");
        EXPECT_EQ(b.lv, 5);
        EXPECT_EQ(b.posIndex, 6);
    }
    json::Json j;
    EXPECT_FALSE(ParseJson("{\"a\":", j));
    EXPECT_TRUE(ParseJson(R"({"b":1,"a":2})", j));
    EXPECT_EQ(DumpJson(j), R"({"b":1,"a":2})");  // parsed documents keep key order too
}

TEST(Record, NlohmannConversionsFollowTheSameRules) {
    json::Json j = json::Json::parse(R"({"lv":"x","posIndex":3})");
    // Goes through the JSON library's own conversion instead of FromJson, and the wrongly typed
    // "lv" must still fall back to its default without an exception.
    auto b = j.get<BObjData>();
    EXPECT_EQ(b.lv, 1);
    EXPECT_EQ(b.posIndex, 3);
    json::Json out = BObjData{"DINOSAUR", 2, 1};
    EXPECT_EQ(DumpJson(out), R"({"type":"DINOSAUR","lv":2,"posIndex":1})");
}

// The byte FF cannot occur in UTF-8. It is written as U+FFFD, the bytes EF BF BD, where the JSON
// library's default dump would throw.
TEST(Record, InvalidUtf8IsWrittenWithoutThrowing) {
    EXPECT_EQ(ToJson(BObjData{"a\xFF", 1, 0}),
              "{\"type\":\"a\xEF\xBF\xBD\",\"lv\":1,\"posIndex\":0}");
}

}  // namespace
}  // namespace engine
