// A number that is the whole of a text, as stored values, remote values, settings and command
// words are read: the C locale, no white space, no leading '+', nothing after the digits. On a
// failure `out` keeps what it held, so a caller's default stands.
//
//   int v = 5;
//   engine::ParseWholeNumber("12", v);   // true, v == 12
//   engine::ParseWholeNumber("12x", v);  // false, v still 12
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

template <class T>
bool ParseWholeNumber(std::string_view text, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace engine
