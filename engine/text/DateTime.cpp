// Civil date-time arithmetic (days-from-civil, proleptic Gregorian) and the device clock.
#include "engine/text/DateTime.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

constexpr int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719'162;
// Ticks of 9999-12-31 23:59:59.9999999.
constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years start in March here, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years: -1 falls in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, and the formula yields the days before each: 1 March gives 0,
    // 1 April gives 155 / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Moves day zero from 0000-03-01 to 1970-01-01. For that date era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. Day 0 gives era 4, yoe 369, doy
// 306 and mp 10, which is 1 January; the year then gains one, making 1970.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
    // doe 146096 gives 145999 / 365 = 399, where 146000 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds to the nearest tick. NaN counts as no time at all, as it has no integer value to cast to.
int64_t SecondsToTicks(double seconds) {
    double t = std::nearbyint(seconds * static_cast<double>(kTicksPerSecond));
    if (std::isnan(t)) return 0;
    // Anything beyond the representable range saturates; DateTime::Add trims it afterwards.
    constexpr double kLimit = 9.0e18;
    // The limit lies below the int64_t maximum of about 9.22e18, so the cast is defined.
    if (t > kLimit) return static_cast<int64_t>(kLimit);
    if (t < -kLimit) return static_cast<int64_t>(-kLimit);
    return static_cast<int64_t>(t);
}

// The caller must ensure that pos + count lies within the text; TryParse does so by its length
// check. Signs and spaces fail, and out is written only on success.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Pads with zeros on the left and never cuts: 7 at width 2 becomes "07".
void AppendPadded(std::string& s, int v, int width) {
    std::string digits = std::to_string(v);
    if (static_cast<int>(digits.size()) < width) s.append(width - digits.size(), '0');
    s += digits;
}

struct ClockState {
    bool overridden = false;
    DateTime now;
};

// One state shared by all DeviceClock calls, built on first use.
ClockState& Clock() {
    static ClockState state;
    return state;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return {SecondsToTicks(seconds)};
}
TimeSpan TimeSpan::FromDays(double days) {
    return {SecondsToTicks(days * 86400.0)};
}
int TimeSpan::Days() const {
    // Division truncates towards zero, and the parts of a negative span carry its sign: -36 hours
    // reads as -1 day and -12 hours.
    return static_cast<int>(ticks / kTicksPerDay);
}
int TimeSpan::Hours() const {
    return static_cast<int>(ticks / (kTicksPerSecond * 3600) % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(ticks / (kTicksPerSecond * 60) % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(ticks / kTicksPerSecond % 60);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    assert(IsValid(year, month, day, hour, minute, second) &&
           "DateTime fields out of range; use DateTime::TryParse for outside text");
    if (!IsValid(year, month, day, hour, minute, second)) return;  // MinValue in release
    // Shifts the 1970-based count to one from 0001-01-01, which itself gives -719162 + 719162 = 0.
    int64_t days = DaysFromCivil(year, month, day) + kEpochDays;
    _ticks = days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2000 is a leap year, by the 400 rule; 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The month is tested before DaysInMonth is asked. Second 60 is refused, so a leap second must be
// folded before it gets here.
bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60;
}

DateTime DateTime::MaxValue() {
    return FromTicks(kMaxTicks);
}

// Clamps to 0..kMaxTicks; Add relies on that range for its overflow checks.
DateTime DateTime::FromTicks(int64_t ticks) {
    DateTime d;
    d._ticks = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
    return d;
}

void DateTime::Civil(int& year, int& month, int& day) const {
    // The division drops the time of day; ticks are not negative, so it rounds down to the right
    // day.
    CivilFromDays(_ticks / kTicksPerDay - kEpochDays, year, month, day);
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}

int DateTime::Hour() const {
    return static_cast<int>(_ticks % kTicksPerDay / (kTicksPerSecond * 3600));
}
int DateTime::Minute() const {
    // Whole days need no removal first, since a day is a whole number of hours.
    return static_cast<int>(_ticks / (kTicksPerSecond * 60) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(_ticks / kTicksPerSecond % 60);
}

// Writes the 19-character form that TryParse reads; any fraction of a second is lost.
std::string DateTime::ToString() const {
    int y, m, d;
    Civil(y, m, d);
    std::string s;
    s.reserve(19);
    AppendPadded(s, y, 4);
    s += '-';
    AppendPadded(s, m, 2);
    s += '-';
    AppendPadded(s, d, 2);
    s += ' ';
    AppendPadded(s, Hour(), 2);
    s += ':';
    AppendPadded(s, Minute(), 2);
    s += ':';
    AppendPadded(s, Second(), 2);
    return s;
}

// Strict form with fixed positions. The length is tested first, so the later indexing stays in
// bounds, and out is untouched on failure.
bool DateTime::TryParse(std::string_view text, DateTime& out) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return false;
    if (!IsValid(y, mo, d, h, mi, s)) return false;
    out = DateTime(y, mo, d, h, mi, s);
    return true;
}

namespace {

// Reads 1..maxDigits digits at text[pos], moving pos past them.
bool ReadNumber(std::string_view text, size_t& pos, size_t maxDigits, int& out) {
    size_t start = pos;
    int v = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        v = v * 10 + (text[pos++] - '0');
    // No digit is a failure and leaves pos where it was. Digits beyond maxDigits are left for the
    // caller, whose next check then rejects them.
    if (pos == start) return false;
    out = v;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// Accepts a date alone or with a time of at least hours and minutes, such as "2024/3/5 7:08".
// Month, day and hour may have one digit. Out is written only once everything has passed.
bool DateTime::TryParseGeneral(std::string_view text, DateTime& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    size_t yearStart = pos;
    // ReadNumber also takes fewer digits, so the width is checked here: "24-1-5" fails.
    if (!ReadNumber(text, pos, 4, y) || pos - yearStart != 4) return false;
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return false;
    // Remembered so that both separators must match: "2024-03/05" fails.
    char dateSep = text[pos++];
    if (!ReadNumber(text, pos, 2, mo) || !Expect(text, pos, dateSep) ||
        !ReadNumber(text, pos, 2, d))
        return false;
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') return false;
        ++pos;
        if (!ReadNumber(text, pos, 2, h) || !Expect(text, pos, ':')) return false;
        size_t minuteStart = pos;
        if (!ReadNumber(text, pos, 2, mi) || pos - minuteStart != 2) return false;
        if (pos < text.size()) {
            // Starts one past pos to skip the colon that Expect is about to consume; the width
            // test then counts digits only, and "7:08:5" fails.
            size_t secondStart = pos + 1;
            if (!Expect(text, pos, ':') || !ReadNumber(text, pos, 2, s) || pos - secondStart != 2)
                return false;
            if (pos < text.size()) {
                // Read only to check the form: one to seven digits are accepted and then dropped.
                int fraction = 0;
                if (!Expect(text, pos, '.') || !ReadNumber(text, pos, 7, fraction)) return false;
            }
        }
        // Catches what follows a fraction, such as a zone letter or an eighth digit.
        if (pos != text.size()) return false;
    }
    if (!IsValid(y, mo, d, h, mi, s)) return false;
    out = DateTime(y, mo, d, h, mi, s);
    return true;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Integer ticks, not doubles: a double holds today's tick count only to ~13 us, which
    // would turn "one day later" into 0.99999 days.
    return Add(TimeSpan::FromSeconds(seconds));
}

DateTime DateTime::AddDays(double days) const {
    return AddSeconds(days * 86400.0);
}

DateTime DateTime::Add(TimeSpan span) const {
    // Saturate instead of overflowing on absurd spans.
    if (span.ticks > kMaxTicks - _ticks) return FromTicks(kMaxTicks);
    // Both tests compare the span with the room left instead of adding first, so the sum below
    // cannot overflow.
    if (span.ticks < -_ticks) return FromTicks(0);
    return FromTicks(_ticks + span.ticks);
}

DateTime DateTime::Date() const {
    return FromTicks(_ticks - _ticks % kTicksPerDay);
}

// An override wins; otherwise this is the device's local time. If the conversion fails or gives an
// invalid date, the result is a default DateTime.
DateTime DeviceClock::Now() {
    ClockState& clock = Clock();
    if (clock.overridden) return clock.now;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return DateTime();
    int second = local.tm_sec < 60 ? local.tm_sec : 59;  // a leap second reads as :59
    // std::tm counts years from 1900 and months from 0. Checked here because the constructor
    // asserts on bad fields.
    if (!DateTime::IsValid(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, second))
        return DateTime();
    DateTime result(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, second);
    auto sub = now - std::chrono::system_clock::from_time_t(seconds);
    // std::tm holds whole seconds only, so the rest comes from the clock in ticks of 100 ns: 0.25
    // s gives 2,500,000.
    auto subTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sub).count() / 100;
    // to_time_t may round up on some platforms, making the rest negative; the whole second is then
    // used as it is.
    if (subTicks > 0 && subTicks < kTicksPerSecond) result = result.Add(TimeSpan{subTicks});
    return result;
}

// The clock stands still at this time until Advance, another SetNow or ClearOverride.
void DeviceClock::SetNow(DateTime now) {
    Clock().overridden = true;
    Clock().now = now;
}

void DeviceClock::Advance(double seconds) {
    // Freezes the current time first, so from here on the clock moves only when told to. Negative
    // seconds turn it back.
    if (!Clock().overridden) SetNow(Now());
    Clock().now = Clock().now.AddSeconds(seconds);
}

void DeviceClock::ClearOverride() {
    // The stored time may stay, because Now reads it only while the flag is set and SetNow
    // replaces it.
    Clock().overridden = false;
}
bool DeviceClock::IsOverridden() {
    return Clock().overridden;
}

}  // namespace engine
