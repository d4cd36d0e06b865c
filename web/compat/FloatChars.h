// Floating-point text conversions with std::to_chars / std::from_chars results, built on the C
// library's exact printf and strtod: the shortest text that reads back as the same value (fixed
// or scientific, whichever is shorter, fixed on a tie) and a locale-free parse of the same
// syntax. The web toolchain's C++ library lacks them (see charconv beside this file); the native
// tests compare these with the native library's.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace float_chars {

// The fewest significant digits that read back as `value` (finite, not zero): the digits
// without a point and the decimal exponent of the first one.
template <class F>
inline void ShortestDigits(F value, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = sizeof(F) == 4 ? 9 : 17;
    char buf[64];
    for (int precision = 0; precision < kMaxDigits; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
        F back = sizeof(F) == 4 ? static_cast<F>(std::strtof(buf, nullptr))
                                : static_cast<F>(std::strtod(buf, nullptr));
        if (back == value || precision == kMaxDigits - 1) break;
    }
    // buf is "-d.ddde+XX"
    digits.clear();
    const char* p = buf;
    if (*p == '-') ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(p + 1);
    size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 1 : last + 1);
}

template <class F>
inline std::to_chars_result ToCharsShortest(char* first, char* last, F value) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        std::string d;
        int e = 0;
        ShortestDigits(value, d, e);
        const int n = static_cast<int>(d.size());
        std::string fixed;
        if (e >= n - 1) {
            // A whole number prints exactly, as printf's %.0f does, not with zeros after the
            // shortest digits: the length, which decides the format, is the same.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f",
                          static_cast<double>(value < 0 ? -value : value));
            fixed = whole;
        } else if (e >= 0) {
            fixed = d.substr(0, e + 1) + "." + d.substr(e + 1);
        } else {
            fixed = "0." + std::string(-e - 1, '0') + d;
        }
        std::string sci = d.substr(0, 1);
        if (n > 1) sci += "." + d.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        sci += exp;
        text = value < 0 ? "-" : "";
        text += fixed.size() <= sci.size() ? fixed : sci;
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool MatchWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

// The length of the longest prefix of [first, last) in from_chars' general syntax (after an
// optional '-'); 0 when there is none.
inline size_t ScanNumber(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (MatchWord(p, last, "infinity")) return p + 8 - first;
    if (MatchWord(p, last, "inf")) return p + 3 - first;
    if (MatchWord(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last &&
                   (IsDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_'))
                ++r;
            if (r != last && *r == ')') q = r + 1;
        }
        return q - first;
    }
    size_t mantissaDigits = 0;
    while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }
    return p - first;
}

template <class F>
inline std::from_chars_result FromChars(const char* first, const char* last, F& value) {
    size_t n = ScanNumber(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    std::string text(first, n);
    errno = 0;
    char* end = nullptr;
    F v = sizeof(F) == 4 ? static_cast<F>(std::strtof(text.c_str(), &end))
                         : static_cast<F>(std::strtod(text.c_str(), &end));
    bool special = std::isinf(v) || std::isnan(v);
    bool literalSpecial = text.find_first_of("iInN") != std::string::npos;
    if (special && !literalSpecial) return {first + n, std::errc::result_out_of_range};
    if (v == 0 && text.find_first_of("123456789") < text.find_first_of("eE"))
        return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

}  // namespace float_chars
