// Locale-free number formatting; see Format.h. Floats are expanded to their exact decimal
// value with a small base-10 big number, so rounding ties are decided on the true value.
#include "engine/text/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Little-endian base-10 digits times factor (factor < 2^31).
void MultiplyDigits(std::vector<uint8_t>& d, uint64_t factor) {
    // With carry starting at 0, v is at most 9 * factor + (factor - 1), so carry stays below
    // factor and v fits easily in 64 bits.
    uint64_t carry = 0;
    for (uint8_t& digit : d) {
        uint64_t v = digit * factor + carry;
        digit = static_cast<uint8_t>(v % 10);
        carry = v / 10;
    }
    // What is left may be several digits long; they go on the end because the top digits are
    // stored last.
    while (carry > 0) {
        d.push_back(static_cast<uint8_t>(carry % 10));
        carry /= 10;
    }
}

// Multiplies d by base^count. chunk must equal base^chunkCount and stay under the 2^31 limit, so
// that one pass does the work of many: 5^27 takes two passes with 5^13 and one with 5.
void MultiplyByPower(std::vector<uint8_t>& d, uint64_t base, int count, uint64_t chunk,
                     int chunkCount) {
    while (count >= chunkCount) {
        MultiplyDigits(d, chunk);
        count -= chunkCount;
    }
    while (count-- > 0) MultiplyDigits(d, base);
}

// The exponent belongs to the first digit, so dropping zeros at the end leaves the value
// unchanged.
void StripTrailingZeros(DecimalDigits& d) {
    size_t end = d.digits.find_last_not_of('0');
    if (end == std::string::npos) {
        d.digits = "0";
        d.exponent = 0;
    } else {
        d.digits.resize(end + 1);
    }
}

// Mantissa and exponent as an integer text without a decimal point ("15e-7"), which strtof
// and strtod read the same way in every locale.
std::string ToPlainScientific(const DecimalDigits& d) {
    std::string s = d.negative ? "-" : "";
    s += d.digits;
    s += 'e';
    // Reading all digits as an integer moves the point right by size - 1 places: "15" with
    // exponent -6 becomes 15e-7.
    s += std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return s;
}

}  // namespace

DecimalDigits ExactDigits(float f) {
    DecimalDigits out;
    uint32_t bits;  // memcpy, not std::bit_cast: the web build's library predates it
    std::memcpy(&bits, &f, sizeof bits);
    out.negative = (bits >> 31) != 0;
    uint32_t exponentBits = (bits >> 23) & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    int power;  // value = mantissa * 2^power
    // Subnormals have no implicit leading bit and share one fixed exponent.
    if (exponentBits == 0) {
        power = -149;
    } else {
        // Normal floats get their implicit bit back; 150 is the exponent bias 127 plus the 23
        // fraction bits.
        mantissa |= 0x800000;
        power = static_cast<int>(exponentBits) - 150;
    }
    // Must return before the loop below, which would shift a zero mantissa forever. The sign of -0
    // is kept.
    if (mantissa == 0) {
        out.digits = "0";
        out.exponent = 0;
        return out;
    }
    // Moving factors of two into power saves multiplications: 0.5f shrinks from 2^23 * 2^-24 to 1
    // * 2^-1, which then becomes 5 / 10.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++power;
    }
    std::vector<uint8_t> d;
    for (uint32_t m = mantissa; m > 0; m /= 10) d.push_back(static_cast<uint8_t>(m % 10));
    int pointShift = 0;  // value = d * 10^pointShift
    if (power >= 0) {
        MultiplyByPower(d, 2, power, 1u << 30, 30);
    } else {
        // m * 2^-k = m * 5^k / 10^k
        MultiplyByPower(d, 5, -power, 1220703125u, 13);
        pointShift = power;
    }
    out.digits.clear();
    for (auto it = d.rbegin(); it != d.rend(); ++it) out.digits += static_cast<char>('0' + *it);
    out.digits.erase(0, out.digits.find_first_not_of('0'));
    out.exponent = static_cast<int>(out.digits.size()) - 1 + pointShift;
    StripTrailingZeros(out);
    return out;
}

DecimalDigits RoundDigits(const DecimalDigits& d, int significant, bool halfEven) {
    if (significant < 1) significant = 1;
    if (static_cast<int>(d.digits.size()) <= significant) return d;
    DecimalDigits out = d;
    char next = d.digits[significant];
    bool roundUp = next > '5';
    if (next == '5') {
        // A nonzero digit after the 5 puts the value above the tie. On a true tie, "25" cut to one
        // digit gives "2" with halfEven and "3" without.
        bool beyondHalf = d.digits.find_first_not_of('0', significant + 1) != std::string::npos;
        bool lastOdd = (d.digits[significant - 1] - '0') % 2 == 1;
        roundUp = !halfEven || beyondHalf || lastOdd;
    }
    out.digits.resize(significant);
    if (roundUp) {
        // The carry runs left through nines. If it passes the first digit, the number gains a
        // place: "996" to two digits goes "99", "00", "10", and the exponent rises by one.
        int i = significant - 1;
        while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exponent;
        }
    }
    StripTrailingZeros(out);
    return out;
}

// Tries one digit more each time and takes the first text that strtof turns back into f. For 0.1f,
// "1e-1" already succeeds.
DecimalDigits ShortestDigits(float f) {
    DecimalDigits exact = ExactDigits(f);
    if (!std::isfinite(f)) return exact;
    for (int p = 1; p < 9; ++p) {
        DecimalDigits candidate = RoundDigits(exact, p, true);
        if (std::strtof(ToPlainScientific(candidate).c_str(), nullptr) == f) return candidate;
    }
    return RoundDigits(exact, 9, true);  // 9 digits always read back exactly
}

double ShortestDouble(float f) {
    if (!std::isfinite(f) || f == 0.f) return static_cast<double>(f);
    return std::strtod(ToPlainScientific(ShortestDigits(f)).c_str(), nullptr);
}

std::string FormatGeneral(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
    if (f == 0.f) return "0";  // -0 too: a label never shows "-0"

    // Rounding comes before the choice of notation because it can change the exponent: 0.0001f is
    // really 9.99999974...e-5, rounds up to exponent -4 and so prints as "0.0001".
    DecimalDigits d = RoundDigits(ExactDigits(f), 7, false);
    const std::string& digits = d.digits;
    const int size = static_cast<int>(digits.size());
    std::string out = d.negative ? "-" : "";
    if (d.exponent >= 7 || d.exponent <= -5) {
        out += digits[0];
        if (size > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += d.exponent < 0 ? "E-" : "E+";
        int e = std::abs(d.exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (d.exponent >= 0) {
        int integerDigits = d.exponent + 1;
        // Digits lost their trailing zeros, so whole numbers need them back: 10 is "1" with
        // exponent 1 and gets one zero.
        if (size <= integerDigits) {
            out += digits;
            out.append(integerDigits - size, '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += '.';
            out.append(digits, integerDigits);
        }
    } else {
        out += "0.";
        // Exponent -2 puts one zero after the point, as in "0.05".
        out.append(-d.exponent - 1, '0');
        out += digits;
    }
    return out;
}

std::string FormatTwoDigits(int value) {
    // Widened first, since negating the smallest int would overflow.
    int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace engine
