/*
 * Checks how a stored date and a recurrence text give the next occurrence, or an error with a
 * fixed message. Most tests hand tables to expect_steps, which folds result and error into one
 * string, so good and bad inputs can share a table. Steps are counted on the local calendar and
 * the wall-clock time is then placed in the local zone, so each test sets a ScopedTimeZone first.
 * The last two tests look at the parser and its pattern directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "date/recurrence/recurrence.hpp"
#include "support/time_zone.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing::ScopedTimeZone;

struct StepCase {
    const char* stored;
    const char* recurrence;
    const char* expected;  // the next occurrence, or the error message
};

// The caller has to keep its ScopedTimeZone alive during this call, because the offsets in the
// expected strings depend on it.
void expect_steps(const std::vector<StepCase>& cases) {
    for (const auto& row : cases) {
        auto next = next_occurrence(row.stored, row.recurrence);
        // The value is read only after ok(), and otherwise the error message takes its place in
        // the comparison.
        std::string got = next.ok() ? *next : next.error().message();
        EXPECT_EQ(got, row.expected) << row.stored << " / " << row.recurrence;
    }
}

TEST(NextOccurrence, StepsByEachForm) {
    ScopedTimeZone zone("UTC");
    // Months carry into years, so 14 months from January 2026 is March 2027. The interval is read
    // as a number, so "01" steps like "1", and a plural unit is not required.
    expect_steps({
        {"2026-01-05T09:00:00+00:00", "daily", "2026-01-06T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "weekly", "2026-01-12T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "monthly", "2026-02-05T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "yearly", "2027-01-05T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "Annually", "2027-01-05T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 10 days", "2026-01-15T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 1 week", "2026-01-12T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 14 months", "2027-03-05T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 2 years", "2028-01-05T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 1 day", "2026-01-06T09:00:00+00:00"},
        {"2026-01-05T09:00:00+00:00", "every 01 day", "2026-01-06T09:00:00+00:00"},
        // Weekdays skip Saturday and Sunday.
        {"2026-01-09T09:00:00+00:00", "weekdays", "2026-01-12T09:00:00+00:00"},
        {"2026-01-10T09:00:00+00:00", "weekdays", "2026-01-12T09:00:00+00:00"},
        {"2026-01-11T09:00:00+00:00", "weekdays", "2026-01-12T09:00:00+00:00"},
        {"2026-01-12T09:00:00+00:00", "weekdays", "2026-01-13T09:00:00+00:00"},
        // The stored offset is dropped; the fraction of a second is kept.
        {"2026-01-05T09:00:00+05:30", "daily", "2026-01-06T09:00:00+00:00"},
        {"2026-01-05T09:00:00.250Z", "daily", "2026-01-06T09:00:00.250+00:00"},
    });
}

TEST(NextOccurrence, ClampsToMonthEndsAndLeapDays) {
    ScopedTimeZone zone("UTC");
    // The day is clamped once, in the month where the whole step ends: two months from 31 December
    // 2025 gives 28 February 2026. 29 February survives a step of four years because 2032 is a
    // leap year, but one year gives 28 February.
    expect_steps({
        {"2026-01-31T09:00:00+00:00", "monthly", "2026-02-28T09:00:00+00:00"},
        {"2028-01-31T09:00:00+00:00", "monthly", "2028-02-29T09:00:00+00:00"},
        {"2026-03-31T09:00:00+00:00", "monthly", "2026-04-30T09:00:00+00:00"},
        {"2025-12-31T09:00:00+00:00", "every 2 months", "2026-02-28T09:00:00+00:00"},
        {"2027-12-31T09:00:00+00:00", "every 2 months", "2028-02-29T09:00:00+00:00"},
        {"2026-12-15T09:00:00+00:00", "monthly", "2027-01-15T09:00:00+00:00"},
        {"2028-02-29T09:00:00+00:00", "yearly", "2029-02-28T09:00:00+00:00"},
        {"2028-02-29T09:00:00+00:00", "every 4 years", "2032-02-29T09:00:00+00:00"},
        {"2028-02-29T09:00:00+00:00", "every 1 years", "2029-02-28T09:00:00+00:00"},
        {"2028-02-28T09:00:00+00:00", "daily", "2028-02-29T09:00:00+00:00"},
        {"2026-02-28T09:00:00+00:00", "daily", "2026-03-01T09:00:00+00:00"},
    });
}

TEST(NextOccurrence, ReadsTheTextWithoutRegardToCaseOrSpacing) {
    ScopedTimeZone zone("UTC");
    // The last text mixes a tab, a no-break space and an ideographic space, so spacing has to
    // cover Unicode white space and not only ASCII blanks.
    for (const char* text : {"every 3 weeks", "Every 3 Weeks", "EVERY 3 WEEKS", "every   3   weeks",
                             " \tevery\u00A03 weeks\u3000"}) {
        EXPECT_EQ(next_occurrence("2026-01-05T09:00:00+00:00", text).value(),
                  "2026-01-26T09:00:00+00:00")
            << text;
    }
}

TEST(NextOccurrence, ReportsBadTextsAndDatesOutOfRange) {
    ScopedTimeZone zone("UTC");
    const char* from = "2026-01-05T09:00:00+00:00";
    // The interval has to fit in 32 unsigned bits: 4294967296 is refused as a number, while
    // 4294967295 is read and then fails as a date. 357913942 years are 4294967304 months, which
    // would wrap to 8 in 32 bits and give a false date if the product were not checked. The last
    // year allowed is 9999, so 7973 years from 2026 works and 7974 does not. The Arabic-Indic
    // digit passes the form check but fails as a number, hence its different message.
    expect_steps({
        {from, "every 0 days", kRecurrenceZeroMessage},
        {from, "every 000 weeks", kRecurrenceZeroMessage},
        {from, "every -1 days", kRecurrenceFormMessage},
        {from, "biweekly", kRecurrenceFormMessage},
        {from, "", kRecurrenceFormMessage},
        {from, "every 2 fortnights", kRecurrenceFormMessage},
        {from, "every 2 days please", kRecurrenceFormMessage},
        {from, "every\n2 days\nplease", kRecurrenceFormMessage},
        {from, "every 4294967296 days", "number too large to fit in target type"},
        {from, "every \u0663 days", "invalid digit found in string"},
        {from, "every 4294967295 days", "daily date is out of range"},
        {from, "every 4294967295 weeks", "weekly date is out of range"},
        {from, "every 2147483648 months", "monthly date is out of range"},
        {from, "every 357913942 years", "yearly date is out of range"},
        {from, "every 7974 years", "yearly date is out of range"},
        {from, "every 7973 years", "9999-01-05T09:00:00+00:00"},
        {from, "every 236 years", "2262-01-05T09:00:00+00:00"},
        {"9999-12-31T09:00:00+00:00", "daily", "daily date is out of range"},
        {"9999-12-31T09:00:00+00:00", "weekdays", "daily date is out of range"},
        {"9999-12-30T09:00:00+00:00", "weekly", "weekly date is out of range"},
        {"9999-12-15T09:00:00+00:00", "monthly", "monthly date is out of range"},
        {"9999-11-30T09:00:00+00:00", "monthly", "9999-12-30T09:00:00+00:00"},
        {"9999-01-01T09:00:00+00:00", "yearly", "yearly date is out of range"},
    });
}

TEST(NextOccurrence, ReadsTheStoredDateBeforeTheRecurrence) {
    ScopedTimeZone zone("UTC");
    // The messages tell apart a text that ends too soon, one with wrong characters, one with
    // something left over, such as a final space, and one whose fields are well formed but
    // impossible.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "premature end of input"},
        {"2026-01-05", "premature end of input"},
        {"not-a-date", "input contains invalid characters"},
        {"2026-01-05T09:00:00+00:00 ", "trailing input"},
        {"2026-02-30T09:00:00+00:00", "input is out of range"},
        {"2026-01-05T25:00:00+00:00", "input is out of range"},
    };
    for (const auto& [stored, message] : cases) {
        // "biweekly" is itself invalid, yet the message about the stored date has to appear, which
        // proves the order of the two checks.
        for (const char* recurrence : {"daily", "biweekly"}) {
            auto next = next_occurrence(stored, recurrence);
            // Stops the test here if a step succeeds, since error() is read next.
            ASSERT_FALSE(next.ok());
            EXPECT_EQ(next.error().message(), message) << stored << " / " << recurrence;
        }
    }
}

TEST(NextOccurrence, KeepsTheWallClockTimeAcrossNewYorkClockChanges) {
    // A zone west of UTC: -05:00 to -04:00 on 8 March 2026 at 2:00, back on
    // 1 November 2026 at 2:00.
    ScopedTimeZone zone("America/New_York");
    // A daily step is a calendar day and not 24 hours: 09:00 on 7 March to 09:00 on 8 March spans
    // 23 hours, and the step over 1 November spans 25.
    expect_steps({
        {"2026-03-07T09:00:00-05:00", "daily", "2026-03-08T09:00:00-04:00"},
        {"2026-03-01T09:00:00-05:00", "weekly", "2026-03-08T09:00:00-04:00"},
        {"2026-02-08T09:00:00-05:00", "monthly", "2026-03-08T09:00:00-04:00"},
        {"2026-10-31T09:00:00-04:00", "daily", "2026-11-01T09:00:00-05:00"},
        {"2026-10-27T21:00:00-04:00", "weekly", "2026-11-03T21:00:00-05:00"},
        {"2025-11-01T09:00:00-04:00", "yearly", "2026-11-01T09:00:00-05:00"},
        // The repeated hour of the autumn change takes the earlier instant, also
        // from the later one.
        {"2026-10-31T01:30:00-04:00", "daily", "2026-11-01T01:30:00-04:00"},
        {"2025-11-02T01:30:00-05:00", "every 52 weeks", "2026-11-01T01:30:00-04:00"},
        // A time skipped by the spring change moves forward by the gap's length.
        {"2026-03-07T02:30:00-05:00", "daily", "2026-03-08T03:30:00-04:00"},
        {"2026-02-08T02:00:00-05:00", "monthly", "2026-03-08T03:00:00-04:00"},
        // Late in the evening the local date runs a day behind UTC.
        {"2026-03-07T23:30:00-05:00", "daily", "2026-03-08T23:30:00-04:00"},
    });
}

TEST(NextOccurrence, KeepsTheWallClockTimeAcrossBerlinClockChanges) {
    ScopedTimeZone zone("Europe/Berlin");
    // The monthly step from 28 February ends on 28 March, one day before the change, and so keeps
    // +01:00. In the last row 29 days lead to 29 March, where 02:00 is the first skipped minute
    // and becomes 03:00.
    expect_steps({
        {"2026-03-28T09:00:00+01:00", "daily", "2026-03-29T09:00:00+02:00"},
        {"2026-03-22T09:00:00+01:00", "weekly", "2026-03-29T09:00:00+02:00"},
        {"2026-10-24T09:00:00+02:00", "daily", "2026-10-25T09:00:00+01:00"},
        {"2026-10-20T09:00:00+02:00", "weekly", "2026-10-27T09:00:00+01:00"},
        {"2026-02-28T09:00:00+01:00", "monthly", "2026-03-28T09:00:00+01:00"},
        {"2026-03-01T09:00:00+01:00", "monthly", "2026-04-01T09:00:00+02:00"},
        // The repeated hour of the autumn change takes the earlier instant.
        {"2026-10-24T02:30:00+02:00", "daily", "2026-10-25T02:30:00+02:00"},
        // A time skipped by the spring change moves forward by the gap's length.
        {"2026-03-28T02:30:00+01:00", "daily", "2026-03-29T03:30:00+02:00"},
        {"2026-02-28T02:00:00+01:00", "every 29 days", "2026-03-29T03:00:00+02:00"},
    });
}

TEST(ParseRecurrence, GivesTheFormAndKeepsTheIntervalDigits) {
    // Outer blanks and capitals are accepted here, while the digits of the interval are kept as
    // written beside the number, so "01" is stored with the value 1.
    auto every = parse_recurrence("  Every 01 Day ");
    ASSERT_TRUE(every.ok());
    EXPECT_EQ(*every, (Recurrence{RecurrenceKind::Every, RecurrenceUnit::Days, 1, "01"}));
    EXPECT_EQ(parse_recurrence("every 1 months").value(),
              (Recurrence{RecurrenceKind::Every, RecurrenceUnit::Months, 1, "1"}));
    EXPECT_EQ(parse_recurrence("every 3 years").value().unit, RecurrenceUnit::Years);
    EXPECT_EQ(parse_recurrence("every 2 weeks").value().unit, RecurrenceUnit::Weeks);
    EXPECT_EQ(parse_recurrence("WEEKDAYS").value().kind, RecurrenceKind::Weekdays);
    // The named form fills in unit and interval as if it were one year, but leaves the digits
    // empty because none were written.
    EXPECT_EQ(parse_recurrence("annually").value(),
              (Recurrence{RecurrenceKind::Yearly, RecurrenceUnit::Years, 1, ""}));
    EXPECT_EQ(parse_recurrence("fortnightly").error().message(), kRecurrenceFormMessage);
}

TEST(RecurrencePattern, MatchesTheWholeEveryForm) {
    const Result<Regex>& pattern = recurrence_pattern();
    ASSERT_TRUE(pattern.ok());
    // Equal addresses show that repeated calls return the same object and do not build the pattern
    // again.
    EXPECT_EQ(&pattern, &recurrence_pattern());
    auto found = pattern->search("every 12 months").value();
    // The groups below are read through found, so an empty match has to end the test here.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->group(1), "12");
    EXPECT_EQ(found->group(2), "months");
    // The pattern is anchored, so search() refuses extra words in front. It is also
    // case-sensitive, so a text has to be lowercased before it is matched, or "Every 3 Weeks"
    // would be refused.
    EXPECT_FALSE(pattern->search("remind me every 12 months").value().has_value());
    EXPECT_FALSE(pattern->search("Every 12 months").value().has_value());
}

}  // namespace
}  // namespace zq
