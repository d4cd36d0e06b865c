// Number to text the way the game's labels and stored values show it, independent of the
// process locale: "general" float text (7 significant digits) and two-digit integers.
//
//   FormatGeneral(10.f)   -> "10"        FormatGeneral(2.5f)  -> "2.5"
//   FormatGeneral(1e7f)   -> "1E+07"     FormatGeneral(1.5e-6f) -> "1.5E-06"
//   FormatTwoDigits(5)    -> "05"        FormatTwoDigits(-5)  -> "-05"
#pragma once

#include <string>

namespace engine {

// A finite float as decimal digits: value = (negative ? -1 : 1) * d0.d1d2... * 10^exponent.
// digits has no leading or trailing zeros; zero is digits "0", exponent 0.
struct DecimalDigits {
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;
};

// The exact decimal value of a finite float (every float has a finite decimal expansion).
DecimalDigits ExactDigits(float f);
// Rounds to at most `significant` digits; ties go away from zero, or to even if halfEven.
DecimalDigits RoundDigits(const DecimalDigits& d, int significant, bool halfEven);
// The fewest digits that read back as exactly f.
DecimalDigits ShortestDigits(float f);
// The double nearest to f's shortest decimal, so that printing it as a double gives that
// decimal (0.1f -> 0.1, not 0.10000000149011612). Used to write floats into JSON.
double ShortestDouble(float f);

// 7 significant digits, no trailing zeros, ties rounded half up (away from zero).
// Scientific ("1.5E-06", "1E+07": sign and at least two exponent digits) when the decimal
// exponent after rounding is 7 or more or -5 or less. -0 gives "0"; NaN gives "NaN";
// infinities "Infinity" / "-Infinity".
std::string FormatGeneral(float f);

// At least two digits with the sign before them: 5 -> "05", -5 -> "-05", 123 -> "123".
std::string FormatTwoDigits(int value);

}  // namespace engine
