/*
 * Checks a reader that turns hour-and-minute text into minutes after midnight, and two date shifts
 * that move a local day by months or by days. The reader reports bad text as an error whose
 * message is compared word for word. The shifts return an empty optional when the result would
 * leave the stored years.
 */
#include <gtest/gtest.h>

#include "date/calendar.hpp"
#include "date/time_of_day.hpp"

namespace zq {
namespace {

TEST(TimeOfDay, ReadsTwentyFourHourTimes) {
    using std::chrono::minutes;
    // Seven hours and five minutes make 7 * 60 + 5 = 425, with or without the leading zero.
    EXPECT_EQ(parse_time_of_day("07:05").value(), minutes{425});
    EXPECT_EQ(parse_time_of_day("7:05").value(), minutes{425});
    EXPECT_EQ(parse_time_of_day("0:0").value(), minutes{0});
    EXPECT_EQ(parse_time_of_day("23:59").value(), minutes{1439});

    struct Bad {
        const char* text;
        const char* message;
    };
    // Each text breaks at one point of a left-to-right read. "12:000" is trailing input and not a
    // range error, because the minutes take two digits and the third zero is left over.
    for (const Bad& bad :
         {Bad{"", "premature end of input"}, Bad{"7", "premature end of input"},
          Bad{"7:", "premature end of input"}, Bad{"7am", "input contains invalid characters"},
          Bad{" 7:00", "input contains invalid characters"},
          Bad{"7.00", "input contains invalid characters"}, Bad{"24:00", "input is out of range"},
          Bad{"25:00", "input is out of range"}, Bad{"12:60", "input is out of range"},
          Bad{"12:000", "trailing input"}, Bad{"07:00 ", "trailing input"}}) {
        auto read = parse_time_of_day(bad.text);
        ASSERT_FALSE(read.ok()) << bad.text;
        EXPECT_EQ(read.error().message(), bad.message) << bad.text;
    }
}

TEST(Calendar, AddsWithinTheStoredYears) {
    using date::local_days;
    using namespace date::literals;
    // The 31st forces clamping: two months back lands in November with 30 days, and 25 months
    // ahead lands in February 2028, a leap year, hence the 29th.
    const local_days jan31{2026_y / 1 / 31};
    EXPECT_EQ(add_months_clamped(jan31, 1), local_days{2026_y / 2 / 28});
    EXPECT_EQ(add_months_clamped(jan31, -2), local_days{2025_y / 11 / 30});
    EXPECT_EQ(add_months_clamped(jan31, 25), local_days{2028_y / 2 / 29});
    // Counts this large must come back empty instead of wrapping round to a plausible date.
    EXPECT_EQ(add_months_clamped(jan31, INT64_MAX), std::nullopt);
    EXPECT_EQ(add_months_clamped(jan31, INT64_MIN), std::nullopt);
    EXPECT_EQ(add_days_checked(jan31, INT64_MAX), std::nullopt);
    EXPECT_EQ(add_days_checked(jan31, INT64_MIN), std::nullopt);
    // The first day of year 0 can still be reached, while one day earlier or any day after the end
    // of 9999 is refused.
    EXPECT_EQ(add_days_checked(local_days{0_y / 1 / 2}, -1), local_days{0_y / 1 / 1});
    EXPECT_EQ(add_days_checked(local_days{0_y / 1 / 1}, -1), std::nullopt);
    EXPECT_EQ(add_months_clamped(local_days{9999_y / 12 / 31}, 1), std::nullopt);
    EXPECT_EQ(add_months_clamped(local_days{2261_y / 12 / 31}, 1), local_days{2262_y / 1 / 31});
}

}  // namespace
}  // namespace zq
