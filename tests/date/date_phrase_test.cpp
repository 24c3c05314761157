/*
 * Checks how free text, a settings object and a current time become an RFC 3339 string, or nullopt
 * when the phrase has to be refused. Most tests are tables whose rows go through
 * parse_natural_datetime and are compared with the string written beside them. Each test creates
 * its ScopedTimeZone before it builds a current time, because the offset in the result comes from
 * the local zone. The tests in UTC settle which word or number wins, and the last two use zones
 * whose clocks change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "date/natural_language/date_phrase.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

using testing::local_at;
using testing::ScopedTimeZone;

// Tests loop over these two arrays to show that a setting leaves a result alone, so a new
// enumerator is covered only once it is added here.
constexpr DateOrder kOrders[] = {DateOrder::Ymd, DateOrder::Mdy, DateOrder::Dmy};
constexpr WeekStart kStarts[] = {WeekStart::Monday, WeekStart::Sunday};

// Distinct times, so a result shows which one was used.
DatePhraseSettings distinct_times(DateOrder order = DateOrder::Ymd,
                                  WeekStart start = WeekStart::Monday) {
    // The morning value has a one-digit hour, and the rows that expect 07:05 rely on it being
    // accepted and padded. Changing a time here changes the expected strings in the tables that
    // use it.
    DatePhraseSettings settings;
    settings.default_time = "08:15";
    settings.morning_time = "7:05";
    settings.afternoon_time = "14:30";
    settings.evening_time = "19:45";
    settings.date_order = order;
    settings.week_start = start;
    return settings;
}

// A nullopt in expected means the phrase as a whole is refused, which differs from falling back to
// the default time.
struct PhraseCase {
    const char* text;
    std::optional<std::string> expected;
};

// Monday 5 January 2026, 10:00 UTC: later than the default time, so a result
// of today shows the date is not moved forward.
OffsetDateTime monday_morning() {
    // The tests call this after creating their ScopedTimeZone, so that 10:00 is placed in UTC.
    return local_at(2026, 1, 5, 10, 0);
}

// No row here has a valid date that depends on the order, nor a week phrase, so one expected value
// has to hold in all six combinations.
TEST(DatePhrase, ReadsEveryWordFormTheSameWithEachDateOrderAndWeekStart) {
    ScopedTimeZone zone("UTC");
    // The mixed rows fix which form wins. A day count beats "tomorrow", and so does a valid ISO
    // date, but 30 February is passed over and "tomorrow" is used. "sunday or monday" gives Monday
    // the 12th although Sunday the 11th is nearer and written first. A weekday equal to today's
    // means a week later, so "monday" on the 5th gives the 12th. In "begin 3 days" the letters
    // "in" only end a longer word, so nothing is found.
    const std::vector<PhraseCase> cases = {
        {"call mom tomorrow", "2026-01-06T08:15:00+00:00"},
        {"Dentist TOMORROW", "2026-01-06T08:15:00+00:00"},
        {"today", "2026-01-05T08:15:00+00:00"},
        {"tonight", "2026-01-05T19:45:00+00:00"},
        {"today in the morning", "2026-01-05T07:05:00+00:00"},
        {"tomorrow afternoon", "2026-01-06T14:30:00+00:00"},
        {"tomorrow evening", "2026-01-06T19:45:00+00:00"},
        {"day after tomorrow", "2026-01-07T08:15:00+00:00"},
        {"in 3 days, not tomorrow", "2026-01-08T08:15:00+00:00"},
        {"in 1 day", "2026-01-06T08:15:00+00:00"},
        {"in\t0   days", "2026-01-05T08:15:00+00:00"},
        {"begin 3 days", std::nullopt},
        {"monday", "2026-01-12T08:15:00+00:00"},
        {"tuesday", "2026-01-06T08:15:00+00:00"},
        {"next friday", "2026-01-09T08:15:00+00:00"},
        {"friday", "2026-01-09T08:15:00+00:00"},
        {"sunday", "2026-01-11T08:15:00+00:00"},
        {"sunday or monday", "2026-01-12T08:15:00+00:00"},
        {"this morning", std::nullopt},
        {"at 5pm", std::nullopt},
        {"no date here", std::nullopt},
        {"", std::nullopt},
        {"2020-01-01", "2020-01-01T08:15:00+00:00"},
        {"launch 2026-03-10 at 17:30", "2026-03-10T17:30:00+00:00"},
        {"2026-02-30 tomorrow", "2026-01-06T08:15:00+00:00"},
        {"13/13/2026 today", "2026-01-05T08:15:00+00:00"},
        {"in 99999999999999999999 days", std::nullopt},
        {"in 9223372036854775807 days", std::nullopt},
        {"in 2912438 days", "9999-12-31T08:15:00+00:00"},
        {"in 2912439 days", std::nullopt},
        {"0000-01-01", "0000-01-01T08:15:00+00:00"},
        {"1677-12-31", "1677-12-31T08:15:00+00:00"},
        {"2262-01-01 tomorrow", "2262-01-01T08:15:00+00:00"},
    };
    // The long day counts probe the limits: 2912438 days from 5 January 2026 reaches 31 December
    // 9999, and one day more gives nullopt. Of the two larger counts, one is the greatest signed
    // 64-bit value and the other does not fit in 64 bits, so both have to be refused without
    // overflow.
    for (DateOrder order : kOrders) {
        for (WeekStart start : kStarts) {
            for (const auto& row : cases) {
                EXPECT_EQ(parse_natural_datetime(row.text, distinct_times(order, start),
                                                 monday_morning()),
                          row.expected)
                    << row.text << " / " << as_text(order) << " / " << as_text(start);
            }
        }
    }
}

TEST(DatePhrase, ReadsTimesOfDay) {
    ScopedTimeZone zone("UTC");
    // The am and pm rows fit one rule: pm adds 12 unless the hour is 12, so 0pm is 12:00 and 13pm
    // would be 25 and is refused; am changes only 12, to 0, so 13am stays 13:00. A bad pm time
    // such as 5:75pm refuses the phrase, while a bad 24-hour time such as 24:00 is passed over and
    // 08:15 applies. A 24-hour time needs both "at" and minutes, so "17:30" alone and "at 9" also
    // give 08:15.
    const std::vector<PhraseCase> cases = {
        {"tomorrow at 5pm", "2026-01-06T17:00:00+00:00"},
        {"tomorrow 5 pm", "2026-01-06T17:00:00+00:00"},
        {"tomorrow at 5:30pm", "2026-01-06T17:30:00+00:00"},
        {"tomorrow 9AM", "2026-01-06T09:00:00+00:00"},
        {"tomorrow 12am", "2026-01-06T00:00:00+00:00"},
        {"tomorrow 12:10am", "2026-01-06T00:10:00+00:00"},
        {"tomorrow 12pm", "2026-01-06T12:00:00+00:00"},
        {"tomorrow 0pm", "2026-01-06T12:00:00+00:00"},
        {"tomorrow 13am", "2026-01-06T13:00:00+00:00"},
        {"tomorrow 13pm", std::nullopt},
        {"tomorrow 5:75pm", std::nullopt},
        {"tomorrow 5pm evening", "2026-01-06T17:00:00+00:00"},
        {"at 17:30 tomorrow", "2026-01-06T17:30:00+00:00"},
        {"tomorrow at 9:05", "2026-01-06T09:05:00+00:00"},
        {"tomorrow 17:30", "2026-01-06T08:15:00+00:00"},
        {"tomorrow at 9", "2026-01-06T08:15:00+00:00"},
        {"tomorrow at 24:00", "2026-01-06T08:15:00+00:00"},
        {"tomorrow morning or afternoon", "2026-01-06T07:05:00+00:00"},
        {"tomorrow afternoon or evening", "2026-01-06T14:30:00+00:00"},
        // Arabic-Indic digits match \d but do not read as a number.
        {"tomorrow at \u0665pm", std::nullopt},
        {"\u0662\u0660\u0662\u0666-01-05", std::nullopt},
    };
    // A clock time outranks a part of the day, so "5pm evening" gives 17:00 and not 19:45.
    for (const auto& row : cases) {
        EXPECT_EQ(parse_natural_datetime(row.text, distinct_times(), monday_morning()),
                  row.expected)
            << row.text;
    }
}

// One text can be a different date in each order: 5.1.26 is 26 January 2005 in Ymd, 1 May 2026 in
// Mdy and 5 January 2026 in Dmy. When the numbers do not fit the chosen order, no other order is
// tried, so 26/1/5 gives nullopt in Mdy, where 26 would be the month.
TEST(DatePhrase, ReadsNumericDatesByDateOrder) {
    ScopedTimeZone zone("UTC");
    struct NumericCase {
        const char* text;
        std::optional<std::string> ymd, mdy, dmy;
    };
    // Years below 100 have 2000 added, so 0 becomes 2000 and 99 becomes 2099. 257 equals 1 modulo
    // 256, so narrowing it to eight bits before the range check would turn 257/1/2026 into 1
    // January 2026 in Mdy and Dmy. 2027 is not a leap year, so 29.2.2027 is passed over and
    // "tomorrow" decides.
    const std::vector<NumericCase> cases = {
        {"05/01/2026", std::nullopt, "2026-05-01T08:15:00+00:00", "2026-01-05T08:15:00+00:00"},
        {"5.1.26", "2005-01-26T08:15:00+00:00", "2026-05-01T08:15:00+00:00",
         "2026-01-05T08:15:00+00:00"},
        {"26/1/5", "2026-01-05T08:15:00+00:00", std::nullopt, "2005-01-26T08:15:00+00:00"},
        {"0-1-5", "2000-01-05T08:15:00+00:00", std::nullopt, std::nullopt},
        {"99-1-5", "2099-01-05T08:15:00+00:00", std::nullopt, std::nullopt},
        {"1999-1-5", "1999-01-05T08:15:00+00:00", std::nullopt, std::nullopt},
        // Year 100 and above is taken as written.
        {"100-1-5", "0100-01-05T08:15:00+00:00", std::nullopt, std::nullopt},
        {"2/29/2028 at 5pm", std::nullopt, "2028-02-29T17:00:00+00:00", std::nullopt},
        {"29.2.2027 tomorrow", "2026-01-06T08:15:00+00:00", "2026-01-06T08:15:00+00:00",
         "2026-01-06T08:15:00+00:00"},
        {"257/1/2026", std::nullopt, std::nullopt, std::nullopt},
        // The ISO form is tried first and wins whatever the order.
        {"2026-01-07", "2026-01-07T08:15:00+00:00", "2026-01-07T08:15:00+00:00",
         "2026-01-07T08:15:00+00:00"},
        // A bad ISO date falls through to the numeric pattern, which sees the same numbers.
        {"2026-02-30", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases) {
        // The week start has no bearing on numeric dates, so both values are held to the same
        // three results.
        for (WeekStart start : kStarts) {
            // Holds row and start by reference, so it has to stay within this iteration.
            auto read = [&](DateOrder order) {
                return parse_natural_datetime(row.text, distinct_times(order, start),
                                              monday_morning());
            };
            EXPECT_EQ(read(DateOrder::Ymd), row.ymd) << row.text;
            EXPECT_EQ(read(DateOrder::Mdy), row.mdy) << row.text;
            EXPECT_EQ(read(DateOrder::Dmy), row.dmy) << row.text;
        }
    }
}

TEST(DatePhrase, WeekWordsStartFromTheWeekStart) {
    ScopedTimeZone zone("UTC");
    struct WeekCase {
        OffsetDateTime now;
        const char* text;
        const char* monday_start;
        const char* sunday_start;
    };
    // Sunday separates the two settings most clearly: on 11 January the week began on the 5th if
    // it starts on Monday, but on the 11th itself if it starts on Sunday.
    const OffsetDateTime monday = monday_morning();
    const OffsetDateTime wednesday = local_at(2026, 1, 7, 10, 0);
    const OffsetDateTime sunday = local_at(2026, 1, 11, 10, 0);
    // "this week" gives the first day of the current week even when that day has passed, so
    // Wednesday the 7th gives the 5th or the 4th. "next week" is seven days after that and wins
    // when both phrases appear. The plain word "sunday" is a weekday and not a week phrase, so
    // both settings give the 18th.
    const std::vector<WeekCase> cases = {
        {monday, "this week", "2026-01-05T08:15:00+00:00", "2026-01-04T08:15:00+00:00"},
        {monday, "next week", "2026-01-12T08:15:00+00:00", "2026-01-11T08:15:00+00:00"},
        {wednesday, "this week", "2026-01-05T08:15:00+00:00", "2026-01-04T08:15:00+00:00"},
        {wednesday, "this week or next week", "2026-01-12T08:15:00+00:00",
         "2026-01-11T08:15:00+00:00"},
        {sunday, "this week", "2026-01-05T08:15:00+00:00", "2026-01-11T08:15:00+00:00"},
        {sunday, "next week afternoon", "2026-01-12T14:30:00+00:00", "2026-01-18T14:30:00+00:00"},
        {sunday, "sunday", "2026-01-18T08:15:00+00:00", "2026-01-18T08:15:00+00:00"},
    };
    for (DateOrder order : kOrders) {
        for (const auto& row : cases) {
            EXPECT_EQ(
                parse_natural_datetime(row.text, distinct_times(order, WeekStart::Monday), row.now),
                row.monday_start)
                << row.text;
            EXPECT_EQ(
                parse_natural_datetime(row.text, distinct_times(order, WeekStart::Sunday), row.now),
                row.sunday_start)
                << row.text;
        }
    }
}

TEST(DatePhrase, UsesTheDocumentDefaultsAndRefusesUnreadableTimeSettings) {
    ScopedTimeZone zone("UTC");
    // Left untouched to pin the built-in times, 09:00 by default and 18:00 for the evening. The
    // clock change tests rely on the same 09:00.
    DatePhraseSettings defaults;
    EXPECT_EQ(parse_natural_datetime("tomorrow", defaults, monday_morning()),
              "2026-01-06T09:00:00+00:00");
    EXPECT_EQ(parse_natural_datetime("tomorrow evening", defaults, monday_morning()),
              "2026-01-06T18:00:00+00:00");

    // Copied from the defaults, so the morning time stays readable for the last check. Neither new
    // text is a 24-hour time: "9am" has a suffix and 25 is past the last hour.
    DatePhraseSettings broken = defaults;
    broken.default_time = "9am";
    broken.evening_time = "25:00";
    // An unreadable setting refuses the phrase, and no built-in time takes its place. "tomorrow"
    // needs default_time here, and "tonight" needs evening_time.
    EXPECT_EQ(parse_natural_datetime("tomorrow", broken, monday_morning()), std::nullopt);
    EXPECT_EQ(parse_natural_datetime("tonight", broken, monday_morning()), std::nullopt);
    // An unused setting does not matter.
    EXPECT_EQ(parse_natural_datetime("tomorrow at 5pm", broken, monday_morning()),
              "2026-01-06T17:00:00+00:00");
    EXPECT_EQ(parse_natural_datetime("tomorrow morning", broken, monday_morning()),
              "2026-01-06T09:00:00+00:00");
}

// Berlin clocks go from 02:00 to 03:00 on 29 March 2026 and from 03:00 back to 02:00 on 25 October
// 2026.
TEST(DatePhrase, PlacesTheWallClockTimeInTheLocalZoneAcrossClockChanges) {
    ScopedTimeZone zone("Europe/Berlin");
    const DatePhraseSettings settings;
    // Both times are noon on the day before a change, so "tomorrow" lands on the day of the change
    // itself.
    const OffsetDateTime before_spring = local_at(2026, 3, 28, 12, 0);
    const OffsetDateTime before_autumn = local_at(2026, 10, 24, 12, 0);
    // 2:30am on 29 March does not exist and gives nullopt, while 1:59 and 3:00 on either side of
    // the gap are valid. 2:30am on 25 October happens twice, and +02:00 marks the first, at 00:30
    // UTC and not 01:30 UTC. The last row takes the January offset of the date it names, not the
    // October offset of the current time.
    const std::vector<std::pair<OffsetDateTime, PhraseCase>> cases = {
        {before_spring, {"today", "2026-03-28T09:00:00+01:00"}},
        {before_spring, {"tomorrow", "2026-03-29T09:00:00+02:00"}},
        {before_spring, {"tomorrow at 2:30am", std::nullopt}},
        {before_spring, {"tomorrow at 1:59am", "2026-03-29T01:59:00+01:00"}},
        {before_spring, {"tomorrow at 3:00am", "2026-03-29T03:00:00+02:00"}},
        {before_autumn, {"tomorrow at 2:30am", "2026-10-25T02:30:00+02:00"}},
        {before_autumn, {"tomorrow at 3am", "2026-10-25T03:00:00+01:00"}},
        {before_autumn, {"in 2 days", "2026-10-26T09:00:00+01:00"}},
        {before_autumn, {"2026-01-06", "2026-01-06T09:00:00+01:00"}},
    };
    for (const auto& [now, row] : cases) {
        EXPECT_EQ(parse_natural_datetime(row.text, settings, now), row.expected) << row.text;
    }
}

TEST(DatePhrase, PlacesTheWallClockTimeInAZoneWestOfUtcAcrossClockChanges) {
    // New York: 2:00 becomes 3:00 on 8 March 2026 (-05:00 to -04:00), and 2:00
    // becomes 1:00 again on 1 November 2026 (-04:00 to -05:00).
    ScopedTimeZone zone("America/New_York");
    const DatePhraseSettings settings;
    const OffsetDateTime before_spring = local_at(2026, 3, 7, 12, 0);
    const OffsetDateTime before_autumn = local_at(2026, 10, 31, 12, 0);
    // 02:00 on 1 November comes after the repeated hour and occurs only once, at -05:00. An ISO
    // date may lie before the current time, as 4 July does in October, and is still returned.
    const std::vector<std::pair<OffsetDateTime, PhraseCase>> cases = {
        {before_spring, {"today", "2026-03-07T09:00:00-05:00"}},
        {before_spring, {"tomorrow", "2026-03-08T09:00:00-04:00"}},
        {before_spring, {"tomorrow at 2:30am", std::nullopt}},
        {before_spring, {"tomorrow at 1:59am", "2026-03-08T01:59:00-05:00"}},
        {before_spring, {"tomorrow at 3:00am", "2026-03-08T03:00:00-04:00"}},
        {before_spring, {"in 2 days", "2026-03-09T09:00:00-04:00"}},
        {before_autumn, {"today", "2026-10-31T09:00:00-04:00"}},
        // The repeated hour takes the earlier instant.
        {before_autumn, {"tomorrow at 1:30am", "2026-11-01T01:30:00-04:00"}},
        {before_autumn, {"tomorrow at 2am", "2026-11-01T02:00:00-05:00"}},
        {before_autumn, {"tomorrow", "2026-11-01T09:00:00-05:00"}},
        {before_autumn, {"2026-07-04", "2026-07-04T09:00:00-04:00"}},
        {before_autumn, {"2027-01-06", "2027-01-06T09:00:00-05:00"}},
    };
    for (const auto& [now, row] : cases) {
        EXPECT_EQ(parse_natural_datetime(row.text, settings, now), row.expected) << row.text;
    }
}

}  // namespace
}  // namespace zq
