// UTF-8 decoding and the word-character test behind the analytics name check: a word
// character is a Unicode letter, mark, decimal digit or connector punctuation ("_"), and
// anything else is what the "\W" class matches. No std::regex (it is not Unicode-aware).
#pragma once

#include <string>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the code point at text[pos] and moves pos past it. A malformed or truncated
// sequence (or an overlong form, a surrogate, a value above U+10FFFF) gives U+FFFD and
// advances one byte. Returns false at the end of text.
bool NextCodePoint(std::string_view text, size_t& pos, char32_t& out);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

// Letter, mark, decimal digit or connector punctuation. Uses the C.UTF-8 locale's tables
// when the system has them, otherwise the built-in ranges of IsWordCharBuiltIn.
bool IsWordChar(char32_t c);
// The built-in fallback: ASCII, Latin-1, Latin Extended, Greek, Cyrillic, the common
// scripts' digits, kana, Hangul and CJK ideographs, plus marks and connector punctuation.
bool IsWordCharBuiltIn(char32_t c);
bool IsCombiningMark(char32_t c);
bool IsConnectorPunctuation(char32_t c);

// text with every non-word code point (including each malformed byte) replaced.
std::string ReplaceNonWord(std::string_view text, std::string_view replacement);
bool ContainsNonWord(std::string_view text);
// Byte-wise substring test; an empty needle is always contained.
bool ContainsOrdinal(std::string_view haystack, std::string_view needle);

}  // namespace engine
