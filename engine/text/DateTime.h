// Local civil date-time values for stored timestamps ("yyyy-MM-dd HH:mm:ss") and day counts,
// and the device clock that gives the current local time (fixable in tests).
//
//   DateTime last;
//   if (!DateTime::TryParse(stored, last)) last = DeviceClock::Now().AddDays(-1);
//   int days = (DeviceClock::Now() - last.Date()).Days();
//
// Arithmetic is plain calendar arithmetic on civil time (no time zones, no leap seconds).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A signed duration in ticks of 100 ns.
struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;

    int64_t ticks = 0;

    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromDays(double days);
    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
    // Components of the span, each truncated toward zero and carrying the span's sign:
    // -1.5 days gives Days() -1 and Hours() -12.
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;

    auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
public:
    // 0001-01-01 00:00:00, the smallest value.
    DateTime() = default;
    // Asserts on fields out of range (use TryParse for outside text).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static bool IsValid(int year, int month, int day, int hour, int minute, int second);
    static int DaysInMonth(int year, int month);
    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int64_t Ticks() const { return _ticks; }

    // "yyyy-MM-dd HH:mm:ss" (sub-second part dropped).
    std::string ToString() const;
    // Exactly "yyyy-MM-dd HH:mm:ss" with valid fields; false (and out untouched) otherwise.
    static bool TryParse(std::string_view text, DateTime& out);
    // The forms a general date reader takes: a date "yyyy-M-d" (or with '/'), alone (that
    // day's midnight) or followed by ' ' or 'T' and a time "H:mm", "H:mm:ss" or "H:mm:ss.fff";
    // spaces around the text are ignored. Fractions of a second are dropped; time zones are
    // not read. False (out untouched) for anything else.
    static bool TryParseGeneral(std::string_view text, DateTime& out);

    // Results are clamped to [MinValue, MaxValue].
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;
    DateTime Add(TimeSpan span) const;
    // Midnight at the start of this day.
    DateTime Date() const;

    TimeSpan operator-(const DateTime& other) const { return {_ticks - other._ticks}; }
    auto operator<=>(const DateTime&) const = default;

private:
    static DateTime FromTicks(int64_t ticks);
    void Civil(int& year, int& month, int& day) const;
    int64_t _ticks = 0;  // 100 ns ticks since 0001-01-01 00:00:00
};

// The machine's local time, or a fixed time while overridden.
struct DeviceClock {
    // Local time (localtime_r) or, while overridden, the set value plus every Advance.
    static DateTime Now();
    static void SetNow(DateTime now);
    // Moves an overridden clock on; pins a live clock at the current local time first.
    static void Advance(double seconds);
    static void ClearOverride();
    static bool IsOverridden();
};

}  // namespace engine
