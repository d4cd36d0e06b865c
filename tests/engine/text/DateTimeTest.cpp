// Stored date text, calendar arithmetic, whole-day counts and the device clock override.
#include "engine/text/DateTime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks date text, calendar steps, spans and the device clock against values worked out by hand.
// Parse turns strict text into a DateTime and fails the running test if the text is refused, which
// lets the other tests write their dates as plain strings. Subtracting two dates gives a TimeSpan,
// whose parts and totals are tested separately. The clock test replaces the current time and has
// to give it back at the end.
DateTime Parse(std::string_view text) {
    DateTime d;
    EXPECT_TRUE(DateTime::TryParse(text, d)) << text;
    return d;
}

TEST(DateTime, FormatAndParseRoundTrip) {
    // A leap day with single-digit time fields, so both the calendar rule and the zero padding are
    // exercised.
    DateTime d(2024, 2, 29, 7, 5, 9);
    EXPECT_EQ(d.ToString(), "2024-02-29 07:05:09");
    EXPECT_EQ(Parse("2024-02-29 07:05:09"), d);
    // The first day of year 1 is also what a default-constructed DateTime holds.
    EXPECT_EQ(Parse("0001-01-01 00:00:00"), DateTime());
    EXPECT_EQ(Parse("9999-12-31 23:59:59").ToString(), "9999-12-31 23:59:59");
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 7);
    EXPECT_EQ(d.Minute(), 5);
    EXPECT_EQ(d.Second(), 9);
}

TEST(DateTime, RejectsInvalidText) {
    // The strict form has a fixed shape: two-digit fields, a single space, seconds present and
    // nothing before or after. The entries without a note break that shape or go just past a
    // field's range.
    const char* bad[] = {"",
                         "2024-02-30 00:00:00",  // no such day
                         "2023-02-29 00:00:00",  // not a leap year
                         "1900-02-29 00:00:00",  // century, not a leap year
                         "2024-13-01 00:00:00",
                         "2024-00-10 00:00:00",
                         "0000-01-01 00:00:00",
                         "2024-01-01 24:00:00",
                         "2024-01-01 23:60:00",
                         "2024-01-01 23:59:60",
                         "2024-1-01 00:00:00",
                         "2024-01-01T00:00:00",
                         "2024-01-01 00:00:00 ",
                         "2024-01-01 00:00",
                         "2024-01-01 0a:00:00",
                         "+024-01-01 00:00:00"};
    for (const char* text : bad) {
        // Starts from a known date, so that a failed parse which still wrote some fields would be
        // noticed.
        DateTime d(2000, 1, 1);
        EXPECT_FALSE(DateTime::TryParse(text, d)) << text;
        EXPECT_EQ(d, DateTime(2000, 1, 1)) << "untouched on failure";
    }
}

TEST(DateTime, GeneralReadingTakesADateAloneAndTheIsoForm) {
    struct Case {
        const char* text;
        DateTime expected;
    } good[] = {
        {"2024-03-10 12:34:56", DateTime(2024, 3, 10, 12, 34, 56)},
        {"2024-03-10", DateTime(2024, 3, 10)},  // midnight
        {"2024-03-10T12:34:56", DateTime(2024, 3, 10, 12, 34, 56)},
        {"2024-03-10T12:34", DateTime(2024, 3, 10, 12, 34, 0)},
        {"2024-03-10 7:05", DateTime(2024, 3, 10, 7, 5, 0)},
        {"2024-3-9", DateTime(2024, 3, 9)},
        {"2024/03/10 12:00:00", DateTime(2024, 3, 10, 12, 0, 0)},
        {"2024-03-10T12:34:56.789", DateTime(2024, 3, 10, 12, 34, 56)},
        {"  2024-02-29  ", DateTime(2024, 2, 29)},
    };
    // Accepted here beyond the strict form: a date alone, T as the separator, slashes, missing
    // seconds, a single-digit month, day or hour, and spaces around the text. A fraction of a
    // second is dropped and not rounded, so 56.789 reads as 56.
    for (const Case& c : good) {
        DateTime d;
        EXPECT_TRUE(DateTime::TryParseGeneral(c.text, d)) << c.text;
        EXPECT_EQ(d, c.expected) << c.text;
    }
    // Still refused: an incomplete date, a two-digit year, mixed separators, a T or a dot with
    // nothing after it, one-digit minutes, a trailing zone letter and impossible values.
    const char* bad[] = {"",
                         "2024",
                         "2024-03",
                         "2023-02-29",
                         "24-03-10",
                         "2024-03/10",
                         "2024-03-10T",
                         "2024-03-10 25:00",
                         "2024-03-10 12:5",
                         "2024-03-10 12:00:00Z",
                         "2024-03-10 12:00:00.",
                         "2024-03-10x",
                         "not a date"};
    for (const char* text : bad) {
        DateTime d(2000, 1, 1);
        EXPECT_FALSE(DateTime::TryParseGeneral(text, d)) << text;
        EXPECT_EQ(d, DateTime(2000, 1, 1)) << "untouched on failure";
    }
}

TEST(DateTime, CalendarArithmetic) {
    DateTime lateNight = Parse("2023-12-31 23:30:00");
    // One hour past 23:30 carries through day, month and year at once.
    EXPECT_EQ(lateNight.AddSeconds(3600).ToString(), "2024-01-01 00:30:00");
    EXPECT_EQ(lateNight.AddDays(7).ToString(), "2024-01-07 23:30:00");
    // One day before 1 March 2024 is the leap day, and the time of day is kept.
    EXPECT_EQ(Parse("2024-03-01 12:00:00").AddDays(-1).ToString(), "2024-02-29 12:00:00");
    EXPECT_EQ(lateNight.Date().ToString(), "2023-12-31 00:00:00");
    EXPECT_LT(lateNight, lateNight.AddSeconds(1));
    EXPECT_EQ(DateTime().AddDays(-5), DateTime());  // clamped, not wrapped
}

TEST(DateTime, WholeDaysTruncateTowardZero) {
    struct Case {
        const char* later;
        const char* earlier;
        int days;
        double totalDays;
    };
    // Both results are given for each pair because Days() drops the fraction that TotalDays()
    // keeps. The last pair spans 29 February 2024, hence 366 days for one calendar year.
    const Case cases[] = {
        {"2024-01-02 00:00:00", "2024-01-01 23:59:59", 0, 1.0 / 86400},  // across midnight
        {"2024-01-02 00:00:00", "2024-01-01 00:00:00", 1, 1},
        {"2024-01-08 06:00:00", "2024-01-01 00:00:00", 7, 7.25},   // a week and a bit
        {"2024-01-01 00:00:00", "2024-01-02 12:00:00", -1, -1.5},  // -1.5 -> -1, not -2
        {"2024-01-01 00:00:00", "2024-01-01 18:00:00", 0, -0.75},
        {"2024-03-01 00:00:00", "2023-03-01 00:00:00", 366, 366},
    };
    for (const Case& c : cases) {
        TimeSpan span = Parse(c.later) - Parse(c.earlier);
        EXPECT_EQ(span.Days(), c.days) << c.later << " - " << c.earlier;
        EXPECT_DOUBLE_EQ(span.TotalDays(), c.totalDays);
    }
    // The span is minus (1 day 13:14:15), and each part carries the sign, so the parts add up to
    // the whole.
    TimeSpan s = Parse("2024-01-01 00:00:00") - Parse("2024-01-02 13:14:15");
    EXPECT_EQ(s.Days(), -1);
    EXPECT_EQ(s.Hours(), -13);
    EXPECT_EQ(s.Minutes(), -14);
    EXPECT_EQ(s.Seconds(), -15);
    // TotalSeconds covers the entire span, -134055 here, while Seconds() gives just the last part,
    // -15.
    EXPECT_DOUBLE_EQ(s.TotalSeconds(), -(86400.0 + 13 * 3600 + 14 * 60 + 15));
}

TEST(DateTime, DaysSinceMidnightOfLastClaim) {
    // The daily gift's count: claimed late yesterday, checked just after midnight.
    DateTime last = Parse("2024-05-10 23:59:00");
    DateTime now = Parse("2024-05-11 00:01:00");
    // The two times are 2 minutes apart, which alone would count as 0 days. Measured from the
    // midnight before the claim it is 1 day and 1 minute, so 1.
    EXPECT_EQ((now - last.Date()).Days(), 1);
    // On the day of the claim the same count gives 23 h 59 min, which truncates to 0.
    EXPECT_EQ((last - last.Date()).Days(), 0);
}

TEST(DeviceClock, OverrideStaysUntilAdvanced) {
    DeviceClock::SetNow(DateTime(2024, 1, 1, 12, 0, 0));
    EXPECT_EQ(DeviceClock::Now(), DateTime(2024, 1, 1, 12, 0, 0));
    // A day and a half is 129600 s; from noon on 1 January that leads to midnight at the start of
    // the 3rd.
    DeviceClock::Advance(86400 * 1.5);
    EXPECT_EQ(DeviceClock::Now().ToString(), "2024-01-03 00:00:00");
    // The override is set through static calls and not held by a test object, so it would
    // otherwise outlast this test.
    DeviceClock::ClearOverride();
    EXPECT_FALSE(DeviceClock::IsOverridden());
    // The live clock is the machine's; only check that it reads a plausible present.
    EXPECT_GE(DeviceClock::Now().Year(), 2024);
}

}  // namespace
}  // namespace engine
