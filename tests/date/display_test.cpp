/*
 * Checks how a stored RFC 3339 text is turned into display text by a date format word and a choice
 * of 24-hour or 12-hour clock. The calls go straight to format_stored_datetime, and the expected
 * strings show that it works from the digits in the stored text without moving them to another
 * zone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "date/display.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

TEST(FormatStoredDatetime, ShowsEachDateFormatWithBothClocks) {
    struct Case {
        const char* stored;
        const char* format;
        bool clock_24h;
        const char* expected;
    };
    const char* evening = "2026-01-05T21:05:00+01:00";
    const char* morning = "2026-01-05T09:05:00+01:00";
    // The 12-hour clock drops the leading zero of the hour and the 24-hour clock keeps it: 9:05am
    // against 09:05. Hour 0 shows as 12 with am, and hour 12 stays 12 with pm. Seconds are cut off
    // and not rounded, so 12:00:59.5 shows 12:00pm.
    const std::vector<Case> cases = {
        {evening, "iso", true, "2026-01-05 21:05"},
        {evening, "iso", false, "2026-01-05 9:05pm"},
        {evening, "us", true, "01/05/2026 21:05"},
        {evening, "us", false, "01/05/2026 9:05pm"},
        {evening, "european", true, "05/01/2026 21:05"},
        {evening, "european", false, "05/01/2026 9:05pm"},
        {evening, "long", true, "Jan 5, 2026 21:05"},
        {evening, "long", false, "Jan 5, 2026 9:05pm"},
        {morning, "iso", true, "2026-01-05 09:05"},
        {morning, "long", false, "Jan 5, 2026 9:05am"},
        // Unknown words, and the known ones in another case, show the ISO date.
        {evening, "Long", true, "2026-01-05 21:05"},
        {evening, "", false, "2026-01-05 9:05pm"},
        {"2026-12-25T00:05:00Z", "long", false, "Dec 25, 2026 12:05am"},
        {"2026-06-30T12:00:59.5-07:00", "long", false, "Jun 30, 2026 12:00pm"},
        {"1999-11-09T23:59:00+00:00", "european", true, "09/11/1999 23:59"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(format_stored_datetime(row.stored, row.format, row.clock_24h), row.expected)
            << row.stored << " / " << row.format;
    }
}

TEST(FormatStoredDatetime, ShowsTheStoredWallClockWhateverTheCurrentZone) {
    testing::ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(format_stored_datetime("2026-07-01T09:30:00+02:00", "iso", true), "2026-07-01 09:30");
    // Moving this time to Berlin would show 16:30, and the next one 11:30, so equal results prove
    // that the offset is ignored.
    EXPECT_EQ(format_stored_datetime("2026-07-01T09:30:00-05:00", "iso", true), "2026-07-01 09:30");
    EXPECT_EQ(format_stored_datetime("2026-07-01T09:30:00Z", "iso", true), "2026-07-01 09:30");
}

TEST(FormatStoredDatetime, ShowsNothingForNoValueAndOtherTextsAsTheyAre) {
    // A missing value and an empty text both show as nothing. A text that is not a full date and
    // time comes back unchanged, so bad stored data stays visible.
    EXPECT_EQ(format_stored_datetime(std::nullopt, "iso", true), "");
    EXPECT_EQ(format_stored_datetime("not-a-date", "long", false), "not-a-date");
    EXPECT_EQ(format_stored_datetime("2026-01-05", "iso", true), "2026-01-05");
    EXPECT_EQ(format_stored_datetime("", "iso", true), "");
    EXPECT_EQ(format_stored_datetime("0099-11-09T23:59:00Z", "iso", true), "0099-11-09 23:59");
    std::optional<std::string> stored = "2026-01-05T21:05:00+01:00";
    EXPECT_EQ(format_stored_datetime(stored, "us", false), "01/05/2026 9:05pm");
}

}  // namespace
}  // namespace zq
