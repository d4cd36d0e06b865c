// UTF-8 decoding and word-character classification; see Unicode.h.
#include "engine/text/Unicode.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Decodes and encodes UTF-8 and decides which code points count as parts of words. The functions
// that walk a string go through NextCodePoint, which moves on by at least one byte and hands out
// kReplacementChar for malformed input, so bad text cannot stall a loop. IsWordChar answers ASCII
// by itself; beyond that it combines the C library's letter class with the range tables, or uses
// the tables alone when there is no C.UTF-8 locale. The tables are binary searched, so their order
// matters and is checked at compile time. The only shared state is the locale handle, created on
// first use.
struct Range {
    char32_t first, last;
};

// Both ends of a range are inclusive, and the table size is deduced from the array.
template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
    // Tables are sorted by first; find the last range starting at or before c.
    auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    // If the search lands on the first range, c lies before the whole table and there is no
    // previous range to look at. Otherwise the previous range is the only one that can hold c: for
    // U+2041 in kConnectors the search stops at 2054, and the range before it ends at 2040, so the
    // answer is false.
    return it != std::begin(ranges) && c <= std::prev(it)->last;
}

// Combining marks (Mn, Mc, Me) of the blocks the game can plausibly meet.
constexpr Range kMarks[] = {
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0483, 0x0489},  // Cyrillic
    {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},
    {0x064B, 0x065F},   {0x0670, 0x0670},   {0x06D6, 0x06DC},
    {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},  // Arabic
    {0x0711, 0x0711},   {0x0730, 0x074A},                      // Syriac
    {0x07A6, 0x07B0},   {0x07EB, 0x07F3},                      // Thaana, NKo
    {0x0816, 0x082D},   {0x0859, 0x085B},   {0x0898, 0x089F},
    {0x08CA, 0x08E1},   {0x08E3, 0x0903},   {0x093A, 0x093C},
    {0x093E, 0x094F},   {0x0951, 0x0957},   {0x0962, 0x0963},  // Devanagari
    {0x0981, 0x0983},   {0x09BC, 0x09BC},   {0x09BE, 0x09CD},
    {0x09D7, 0x09D7},   {0x09E2, 0x09E3},   {0x09FE, 0x09FE},  // Bengali
    {0x0A01, 0x0A03},   {0x0A3C, 0x0A51},   {0x0A70, 0x0A71},
    {0x0A75, 0x0A75},  // Gurmukhi
    {0x0A81, 0x0A83},   {0x0ABC, 0x0ABC},   {0x0ABE, 0x0ACD},
    {0x0AE2, 0x0AE3},   {0x0AFA, 0x0AFF},   {0x0B01, 0x0B03},
    {0x0B3C, 0x0B3C},   {0x0B3E, 0x0B57},   {0x0B62, 0x0B63},  // Oriya
    {0x0B82, 0x0B82},   {0x0BBE, 0x0BCD},   {0x0BD7, 0x0BD7},  // Tamil
    {0x0C00, 0x0C04},   {0x0C3C, 0x0C3C},   {0x0C3E, 0x0C56},
    {0x0C62, 0x0C63},  // Telugu
    {0x0C81, 0x0C83},   {0x0CBC, 0x0CBC},   {0x0CBE, 0x0CD6},
    {0x0CE2, 0x0CE3},  // Kannada
    {0x0D00, 0x0D03},   {0x0D3B, 0x0D3C},   {0x0D3E, 0x0D4D},
    {0x0D57, 0x0D57},   {0x0D62, 0x0D63},   {0x0D81, 0x0D83},
    {0x0DCA, 0x0DDF},   {0x0DF2, 0x0DF3},                      // Sinhala
    {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},  // Thai
    {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},   {0x0EC8, 0x0ECE},  // Lao
    {0x0F18, 0x0F19},   {0x0F35, 0x0F35},   {0x0F37, 0x0F37},
    {0x0F39, 0x0F39},   {0x0F3E, 0x0F3F},   {0x0F71, 0x0F84},
    {0x0F86, 0x0F87},   {0x0F8D, 0x0FBC},   {0x0FC6, 0x0FC6},  // Tibetan
    {0x102B, 0x103E},   {0x1056, 0x1059},   {0x105E, 0x1060},
    {0x1062, 0x1064},   {0x1067, 0x106D},   {0x1071, 0x1074},
    {0x1082, 0x108D},   {0x108F, 0x108F},   {0x109A, 0x109D},  // Myanmar
    {0x135D, 0x135F},                                          // Ethiopic
    {0x1712, 0x1715},   {0x1732, 0x1734},   {0x1752, 0x1753},
    {0x1772, 0x1773},   {0x17B4, 0x17D3},   {0x17DD, 0x17DD},  // Khmer
    {0x180B, 0x180D},   {0x180F, 0x180F},   {0x1885, 0x1886},
    {0x18A9, 0x18A9},  // Mongolian
    {0x1920, 0x193B},   {0x1A17, 0x1A1B},   {0x1A55, 0x1A7F},
    {0x1AB0, 0x1AFF},  // combining diacritical marks extended
    {0x1B00, 0x1B04},   {0x1B34, 0x1B44},   {0x1B6B, 0x1B73},
    {0x1B80, 0x1B82},   {0x1BA1, 0x1BAD},   {0x1BE6, 0x1BF3},
    {0x1C24, 0x1C37},   {0x1CD0, 0x1CD2},   {0x1CD4, 0x1CE8},
    {0x1CED, 0x1CED},   {0x1CF4, 0x1CF4},   {0x1CF7, 0x1CF9},
    {0x1DC0, 0x1DFF},  // combining diacritical marks supplement
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0x2CEF, 0x2CF1},   {0x2D7F, 0x2D7F},   {0x2DE0, 0x2DFF},
    {0x302A, 0x302F},   {0x3099, 0x309A},   {0xA66F, 0xA672},
    {0xA674, 0xA67D},   {0xA69E, 0xA69F},   {0xA6F0, 0xA6F1},
    {0xA802, 0xA802},   {0xA806, 0xA806},   {0xA80B, 0xA80B},
    {0xA823, 0xA827},   {0xA82C, 0xA82C},   {0xA880, 0xA881},
    {0xA8B4, 0xA8C5},   {0xA8E0, 0xA8F1},   {0xA8FF, 0xA8FF},
    {0xA926, 0xA92D},   {0xA947, 0xA953},   {0xA980, 0xA983},
    {0xA9B3, 0xA9C0},   {0xAA29, 0xAA36},   {0xAA43, 0xAA43},
    {0xAA4C, 0xAA4D},   {0xABE3, 0xABEA},   {0xABEC, 0xABED},
    {0xFB1E, 0xFB1E},   {0xFE00, 0xFE0F},  // variation selectors
    {0xFE20, 0xFE2F},                      // combining half marks
    {0x1D165, 0x1D169}, {0x1D16D, 0x1D172}, {0x1D17B, 0x1D182},
    {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD}, {0xE0100, 0xE01EF},
};

// Connector punctuation (Pc): the underscore, the tie characters and their presentation and
// full-width forms. A single code point is written as a range with equal ends.
constexpr Range kConnectors[] = {
    {0x005F, 0x005F}, {0x203F, 0x2040}, {0x2054, 0x2054},
    {0xFE33, 0xFE34}, {0xFE4D, 0xFE4F}, {0xFF3F, 0xFF3F},
};

// Decimal digits (Nd) of the common scripts; the locale's "digit" class is ASCII only.
constexpr Range kDigits[] = {
    {0x0030, 0x0039}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0x07C0, 0x07C9}, {0x0966, 0x096F},
    {0x09E6, 0x09EF}, {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F}, {0x0BE6, 0x0BEF},
    {0x0C66, 0x0C6F}, {0x0CE6, 0x0CEF}, {0x0D66, 0x0D6F}, {0x0DE6, 0x0DEF}, {0x0E50, 0x0E59},
    {0x0ED0, 0x0ED9}, {0x0F20, 0x0F29}, {0x1040, 0x1049}, {0x1090, 0x1099}, {0x17E0, 0x17E9},
    {0x1810, 0x1819}, {0x1946, 0x194F}, {0x19D0, 0x19D9}, {0x1A80, 0x1A89}, {0x1A90, 0x1A99},
    {0x1B50, 0x1B59}, {0x1BB0, 0x1BB9}, {0x1C40, 0x1C49}, {0x1C50, 0x1C59}, {0xA620, 0xA629},
    {0xA8D0, 0xA8D9}, {0xA900, 0xA909}, {0xA9D0, 0xA9D9}, {0xAA50, 0xAA59}, {0xABF0, 0xABF9},
    {0xFF10, 0xFF19},
};

// Letters of the scripts the fallback knows, with the symbols inside those blocks cut out.
constexpr Range kBuiltInLetters[] = {
    {0x0041, 0x005A},   {0x0061, 0x007A}, {0x00AA, 0x00AA}, {0x00B5, 0x00B5},
    {0x00BA, 0x00BA},   {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02C1},  // Latin, IPA
    {0x02C6, 0x02D1},   {0x02E0, 0x02E4}, {0x02EC, 0x02EC}, {0x02EE, 0x02EE},  // modifiers
    {0x0370, 0x0374},   {0x0376, 0x0377}, {0x037A, 0x037D}, {0x037F, 0x037F},
    {0x0386, 0x0386},   {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1},
    {0x03A3, 0x03F5},   {0x03F7, 0x0481}, {0x048A, 0x052F},                    // Greek, Cyrillic
    {0x0531, 0x0556},   {0x0560, 0x0588}, {0x05D0, 0x05EA}, {0x0620, 0x064A},  // Armenian..Arabic
    {0x1E00, 0x1FBC},  // Latin Extended Additional, Greek Extended (approximate)
    {0x3041, 0x3096},   {0x309D, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF},  // kana
    {0x3131, 0x318E},                                                          // Hangul jamo
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},                                      // CJK
    {0xAC00, 0xD7A3},                                                          // Hangul
    {0xF900, 0xFAFF},                                                          // CJK compat
    {0xFF21, 0xFF3A},   {0xFF41, 0xFF5A}, {0xFF66, 0xFF9F},                    // full width
    {0x20000, 0x2FA1F},                                                        // CJK ext.
};

// What the C library's letter class takes in beyond letters: letter numbers (Roman numerals,
// the ideographic and runic ones) and the circled, parenthesised and squared Latin letters,
// which are symbols. Neither is a word character.
constexpr Range kNotWordButAlpha[] = {
    {0x16EE, 0x16F0},   {0x2160, 0x2182},   {0x2185, 0x2188},   {0x24B6, 0x24E9},
    {0x3007, 0x3007},   {0x3021, 0x3029},   {0x3038, 0x303A},   {0xA6E6, 0xA6EF},
    {0x10140, 0x10174}, {0x10341, 0x10341}, {0x1034A, 0x1034A}, {0x103D1, 0x103D5},
    {0x12400, 0x1246E}, {0x1F130, 0x1F149}, {0x1F150, 0x1F169}, {0x1F170, 0x1F189},
};

// InRanges needs each table sorted and free of overlaps.
template <size_t N>
constexpr bool SortedDisjoint(const Range (&ranges)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (ranges[i].first > ranges[i].last) return false;
        // Ranges may touch, but a start equal to the previous end already counts as an overlap.
        if (i > 0 && ranges[i].first <= ranges[i - 1].last) return false;
    }
    return true;
}
// A misplaced entry in a table stops the build here instead of making some lookups quietly fail at
// run time.
static_assert(SortedDisjoint(kMarks) && SortedDisjoint(kConnectors) && SortedDisjoint(kDigits) &&
              SortedDisjoint(kBuiltInLetters) && SortedDisjoint(kNotWordButAlpha));

// The C.UTF-8 locale for the letter tables, or null when the system lacks it.
locale_t Utf8Locale() {
    // Initialised once, even with several threads calling. A null result is kept too, so a missing
    // locale is not looked up again. The handle is never freed, and the process locale is left
    // alone because callers pass this one to the _l functions.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

// Reads the code point at pos and moves pos past it. Returns false only at the end of the text,
// with pos and out untouched; malformed input still returns true. An error uses up just one byte,
// so the bytes after it get their own chance: E2 41 gives kReplacementChar and then 'A'.
bool NextCodePoint(std::string_view text, size_t& pos, char32_t& out) {
    if (pos >= text.size()) return false;
    // Goes through unsigned char because plain char may be signed, which would make bytes from
    // 0x80 up negative and break the range tests.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        out = b0;
        ++pos;
        return true;
    }
    int length;
    char32_t c;
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII, which is why the
    // overlong test below has no two-byte case.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        // Lead bytes above F4 would encode values past U+10FFFF, so they fall to the branch below
        // along with C0, C1 and stray continuation bytes.
        length = 4;
        c = b0 & 0x07;
    } else {
        out = kReplacementChar;
        ++pos;
        return true;
    }
    // A sequence cut off by the end of the text must be caught before the loop reads its
    // continuation bytes.
    if (pos + length > text.size()) {
        out = kReplacementChar;
        ++pos;
        return true;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char b = byte(pos + i);
        // Continuation bytes have the form 10xxxxxx. Anything else may be the start of the next
        // character, so it is not skipped.
        if ((b & 0xC0) != 0x80) {
            out = kReplacementChar;
            ++pos;
            return true;
        }
        // Each continuation byte adds six low bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29
        // = 0xE9.
        c = (c << 6) | (b & 0x3F);
    }
    // These checks need the finished value. E0 80 AF would give '/', which has a one-byte form,
    // and F4 90 80 80 would give 0x110000; both are rejected so that each code point has one
    // accepted encoding.
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (overlong || surrogate || c > 0x10FFFF) {
        out = kReplacementChar;
        ++pos;
        return true;
    }
    out = c;
    pos += length;
    return true;
}

// Gives one element per code point, with kReplacementChar where bytes are malformed, so the
// result's indexes do not match byte offsets in text.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    char32_t c;
    while (NextCodePoint(text, pos, c)) out += c;
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode range have no valid UTF-8 form. Replacing them first
    // keeps the output well formed and the shifts below within four bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The top four bits go into the lead byte and six into each byte after it: U+20AC becomes
        // E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Marks count as word characters, so a letter followed by a separate accent, such as 'e' and
// U+0301, is not split.
bool IsCombiningMark(char32_t c) {
    return InRanges(kMarks, c);
}
bool IsConnectorPunctuation(char32_t c) {
    return InRanges(kConnectors, c);
}

// Needs nothing from the system. Letters outside kBuiltInLetters count as non-word here, even
// where the script's digits and marks are listed, so the answer for such scripts can differ from
// the one given with a locale.
bool IsWordCharBuiltIn(char32_t c) {
    return InRanges(kBuiltInLetters, c) || InRanges(kDigits, c) || IsCombiningMark(c) ||
           IsConnectorPunctuation(c);
}

bool IsWordChar(char32_t c) {
    // ASCII never reaches the locale or the tables, so it gets the same answer on every system.
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }
    locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(0)) return IsWordCharBuiltIn(c);
    // Must come before the library is asked, since it would accept these as letters: U+2160, a
    // Roman numeral, ends here with false.
    if (c == kReplacementChar || InRanges(kNotWordButAlpha, c)) return false;
    auto wc = static_cast<wint_t>(c);
    // The tables add the digits, marks and connectors that the library's classes may leave out.
    return iswalpha_l(wc, locale) || iswalnum_l(wc, locale) || InRanges(kDigits, c) ||
           IsCombiningMark(c) || IsConnectorPunctuation(c);
}

// Replaces each non-word code point separately and does not merge runs: two spaces with "_" give
// "__". A character of several bytes gets one replacement, and an empty replacement deletes it.
std::string ReplaceNonWord(std::string_view text, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = 0;
        // The result can be ignored because the loop condition guarantees there is a byte to read.
        NextCodePoint(text, pos, c);
        if (IsWordChar(c)) {
            // Copies the original bytes, which avoids encoding the code point again.
            out.append(text.substr(start, pos - start));
        } else {
            out.append(replacement);
        }
    }
    return out;
}

// Stops at the first non-word character; empty text contains none and gives false.
bool ContainsNonWord(std::string_view text) {
    size_t pos = 0;
    char32_t c;
    while (NextCodePoint(text, pos, c))
        if (!IsWordChar(c)) return true;
    return false;
}

// Compares bytes, with no case folding or normalisation, so a precomposed letter does not match
// the same letter written with a combining mark. An empty needle is found in any haystack.
bool ContainsOrdinal(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace engine
