// UTF-8 decoding and the word-character class used to validate analytics names.
#include "engine/text/Unicode.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A malformed sequence gives one U+FFFD for each of its bytes here, not one for the whole
// sequence, and decoding carries on at the next byte.
TEST(Unicode, DecodesAndRejectsMalformedSequences) {
    // Covers each encoded length in turn: 61, C3 A9, E4 B8 AD and F0 9F 98 80 are one to four
    // bytes and give four code points.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), U"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");                      // truncated
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong '/'
    // ED A0 80 would compute to U+D800, which is no valid character, so its three bytes become
    // three replacements.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    EXPECT_EQ(DecodeUtf8("\xE4\xB8x"), U"\uFFFD\uFFFDx");          // bad continuation
    // Encodes the same four characters one at a time into one string, so AppendUtf8 must add to
    // what is there and reverse the decoding above.
    std::string round;
    for (char32_t c : std::u32string(U"a\u00E9\u4E2D\U0001F600")) AppendUtf8(round, c);
    EXPECT_EQ(round, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

struct WordCase {
    char32_t c;
    bool word;
    const char* what;
};

// Both table tests below read these rows, so a changed row binds IsWordChar and IsWordCharBuiltIn
// alike. Letters, marks, decimal digits and connectors count as word characters; letter numbers,
// other numbers and symbols do not.
const WordCase kWordCases[] = {
    {U'a', true, "ASCII letter"},
    {U'Z', true, "ASCII capital"},
    {U'7', true, "ASCII digit"},
    {U'_', true, "underscore"},
    {U'\u00E9', true, "e acute"},
    {U'\u0416', true, "Cyrillic Zhe"},
    {U'\u03A9', true, "Greek Omega"},
    {U'\u4E2D', true, "CJK ideograph"},
    {U'\u3042', true, "hiragana"},
    {U'\u0301', true, "combining acute"},
    {U'\u203F', true, "undertie"},
    {U'\uFF3F', true, "full-width low line"},
    {U'\u0663', true, "Arabic-Indic digit three"},
    {U' ', false, "space"},
    {U'-', false, "hyphen-minus"},
    {U'.', false, "full stop"},
    {U'\u00A9', false, "copyright sign"},
    {U'\u00D7', false, "multiplication sign"},
    {U'\u2013', false, "en dash"},
    {U'\U0001F600', false, "emoji"},
    {U'\u3000', false, "ideographic space"},
    {U'\u2160', false, "Roman numeral one (a letter number)"},
    {U'\u216B', false, "Roman numeral twelve"},
    {U'\u3007', false, "ideographic number zero"},
    {U'\u16EE', false, "runic arlaug symbol"},
    {U'\u00B2', false, "superscript two (other number)"},
    {U'\u24B6', false, "circled Latin capital A (a symbol)"},
    {U'\U0001F130', false, "squared Latin capital A"},
    {U'\u2122', false, "trade mark sign"},
    {U'\u00AA', true, "feminine ordinal indicator (a letter)"},
    {kReplacementChar, false, "replacement character"},
};

TEST(Unicode, IsWordCharTable) {
    for (const WordCase& c : kWordCases) EXPECT_EQ(IsWordChar(c.c), c.word) << c.what;
}

TEST(Unicode, BuiltInFallbackAgreesOnCommonScripts) {
    for (const WordCase& c : kWordCases) EXPECT_EQ(IsWordCharBuiltIn(c.c), c.word) << c.what;
}

TEST(Unicode, ReplaceNonWordAndContains) {
    EXPECT_EQ(ReplaceNonWord("rewarded video-1", "_"), "rewarded_video_1");
    // Replacement goes by character, not by byte: the space and the four-byte emoji give one '?'
    // each.
    EXPECT_EQ(ReplaceNonWord("caf\xC3\xA9 \xF0\x9F\x98\x80", "?"), "caf\xC3\xA9??");
    EXPECT_EQ(ReplaceNonWord("e\xCC\x81\xFF", ""), "e\xCC\x81");  // mark kept, bad byte gone
    EXPECT_FALSE(ContainsNonWord("not_specified"));
    EXPECT_TRUE(ContainsNonWord("not specified"));
    EXPECT_TRUE(ContainsOrdinal("LevelSettings", "Settings"));
    EXPECT_FALSE(ContainsOrdinal("LevelSettings", "settings"));  // byte-wise, case matters
    EXPECT_TRUE(ContainsOrdinal("abc", ""));
}

}  // namespace
}  // namespace engine
