/*
 * Feeds JSON text and files to the reader for outside input and checks what it accepts, what it
 * refuses and how it words each refusal. The parsing tests share one pattern: a text goes in, and
 * the document, the error with its line and column, and sometimes a list of repeated keys come
 * back. The limits on depth and size are probed on both sides of their edge. The last test covers
 * reading a file from disk, the step before parsing, where the error is a plain string instead of
 * a position.
 */
#include "engine/json/OutsideJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::JsonError;
using engine::ParseOutsideJson;
using engine::json::Json;

// Wraps inner in depth arrays, so Nested(2) gives [[1]]. Bracket n of the result is the n-th
// character, which the expected columns below count on.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(OutsideJson, RefusesWithThePlaceOfTheFault) {
    struct Case {
        std::string text;
        size_t line, column;
        const char* says;
    };
    // Lines and columns count from 1. In the "k" row the first bracket is at column 6 and the
    // object is already level 1, so bracket 32 opens level 33, at column 6 + 31 = 37. Brackets
    // inside a string, as in the last row, add no depth.
    const Case cases[] = {
        {"", 1, 1, "unexpected end of input"},
        {"{\"a\":1,}", 1, 8, "object key"},
        {"{\n  \"a\": tru\n}", 2, 11, "invalid literal"},
        {"[1] [2]", 1, 5, "end of input"},
        {"\"\x01\"", 1, 2, "control character"},
        {"{\"k\":" + Nested(40) + "}", 1, 6 + 31, "deeper than 32"},
        {"[\n" + Nested(70000) + "\n]", 2, 32, "deeper than 32"},
        {"{\"s\":\"[[[[\"," + std::string("\"t\":") + Nested(33) + "}", 1, 17 + 31, "deeper"},
    };
    for (const Case& c : cases) {
        // Starts as 5 so that the null check below proves a refusal clears the output.
        Json out = 5;
        JsonError error;
        EXPECT_FALSE(ParseOutsideJson(c.text, out, error)) << c.text.substr(0, 40);
        EXPECT_TRUE(out.is_null());
        EXPECT_EQ(error.line, c.line) << c.text.substr(0, 40);
        EXPECT_EQ(error.column, c.column) << c.text.substr(0, 40);
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.Text();
    }
}

TEST(OutsideJson, NamesEachKeyWrittenTwiceWithItsPlace) {
    struct Case {
        std::string text;
        std::vector<std::string> places;  // "place@line:column"
    };
    const Case cases[] = {
        {R"({"a":1,"b":2})", {}},
        {R"({"a":1,"a":2})", {"a@1:8"}},
        {"{\"l\":[{\"x\":1},\n  {\"x\":1,\"y\":[2],\"x\":3}]}", {"l[1].x@2:18"}},
        {R"({"s":"\"a\":1","a":{"a":1},"b":{"a":1,"a\u0000":2,"\u0061":3}})", {"b.a@1:51"}},
        {R"([{"k":1},{"k":2,"k":3,"k":4}])", {"[1].k@1:17", "[1].k@1:23"}},
    };
    for (const Case& c : cases) {
        Json out;
        JsonError error;
        // The stale entry must be gone after the call, even for a text without repeats.
        std::vector<engine::JsonDuplicateKey> dups{{"stale", 9, 9}};
        ASSERT_TRUE(ParseOutsideJson(c.text, out, error, {}, &dups)) << c.text;
        std::vector<std::string> places;
        for (const auto& d : dups)
            places.push_back(d.place + "@" + std::to_string(d.line) + ":" +
                             std::to_string(d.column));
        EXPECT_EQ(places, c.places) << c.text;
    }
    Json out;
    JsonError error;
    // Without a list to fill, repeated keys are still accepted.
    ASSERT_TRUE(ParseOutsideJson(R"({"a":1,"b":2,"a":3})", out, error));
    EXPECT_EQ(out.dump(), R"({"a":3,"b":2})") << "the first place, the last value";
}

TEST(OutsideJson, KeepsTheMessageShortWhateverTheToken) {
    Json out;
    JsonError error;
    // The fault comes after 100000 characters of one string, so a message that quoted the token
    // would fail both checks below.
    std::string text = "[\"" + std::string(100000, 'x') + "\x01\"]";
    ASSERT_FALSE(ParseOutsideJson(text, out, error));
    EXPECT_LT(error.Text().size(), 250u);
    EXPECT_EQ(error.Text().find("xxxx"), std::string::npos);
}

TEST(OutsideJson, AcceptsUpToTheLimits) {
    Json out;
    JsonError error;
    ASSERT_TRUE(ParseOutsideJson(Nested(32), out, error)) << error.Text();
    ASSERT_FALSE(ParseOutsideJson(Nested(33), out, error));

    engine::JsonLimits small;
    small.maxBytes = 10;
    // This text is exactly 10 bytes, and the next one is 11.
    EXPECT_TRUE(ParseOutsideJson("[1,2,3,44]", out, error, small));
    EXPECT_FALSE(ParseOutsideJson("[1,2,3,444]", out, error, small));
    EXPECT_EQ(error.line, 0u);
    EXPECT_NE(error.Text().find("more than the limit of 10"), std::string::npos) << error.Text();
}

TEST(OutsideJson, KeepsKeyOrderAndTheLastOfTwinKeys) {
    // Past a handful of keys the builder switches to an index; both paths must agree.
    for (int extra : {0, 20}) {
        std::string text = "{\"b\":1,\"a\":2";
        for (int i = 0; i < extra; ++i) text += ",\"k" + std::to_string(i) + "\":0";
        // The second "b" must replace the value without adding an entry or moving the first: with
        // 20 extra keys the size is 22.
        text += ",\"b\":3}";
        Json out;
        JsonError error;
        ASSERT_TRUE(ParseOutsideJson(text, out, error)) << error.Text();
        ASSERT_EQ(out.size(), 2u + extra);
        EXPECT_EQ(out.begin().key(), "b");
        EXPECT_EQ(out["b"], 3);
        EXPECT_EQ(out["a"], 2);
    }
}

TEST(OutsideJson, FloatsAsTextKeepTheirDigits) {
    engine::JsonLimits limits;
    limits.floatsAsText = true;
    Json out;
    JsonError error;
    ASSERT_TRUE(ParseOutsideJson(R"({"a":2.50,"b":7,"c":[1e3]})", out, error, limits));
    // As a number 2.50 would lose its last zero. Whole numbers such as 7 stay numbers.
    EXPECT_EQ(out["a"], "2.50");
    EXPECT_EQ(out["b"], 7);
    EXPECT_EQ(out["c"][0], "1e3");
}

TEST(OutsideJson, ReadsOnlyRegularFilesWithinTheLimit) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("outside-json-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "small.json") << "{\"a\":1}";
    // One byte more than the limit of 99 passed below.
    std::ofstream(dir / "big.json") << std::string(100, ' ');
    std::string text, error;
    EXPECT_TRUE(engine::ReadOutsideFile((dir / "small.json").string(), text, error));
    EXPECT_EQ(text, "{\"a\":1}");
    struct Case {
        fs::path path;
        const char* says;
    };
    for (const Case& c :
         {Case{dir / "big.json", "more than 99 bytes"}, Case{dir, "folder"},
          Case{dir / "missing.json", "does not exist"}, Case{"/dev/null", "not a regular file"}}) {
        EXPECT_FALSE(engine::ReadOutsideFile(c.path.string(), text, error, 99)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find(dir.string()), std::string::npos) << "no path in the reason";
    }
    fs::remove_all(dir);
}

}  // namespace
