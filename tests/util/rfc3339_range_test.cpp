/*
 * Checks the writing of RFC 3339 times at the edges of the four-digit years and beyond. Fixed
 * texts are first parsed and written back. Then reference_text() builds the expected text in a
 * second, independent way, and thousands of random times are written by both and compared. The
 * local time and its offset are kept as given, without a move to UTC.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>
#include <string>

#include "util/local_time.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

TEST(Rfc3339, ReadsEveryFourDigitYearAndKeepsMicroseconds) {
    // In UTC this moment falls before year 0, and the next one falls in year 10000, so a reader
    // that checked the range after converting would refuse both.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("0000-01-01T00:00:00+14:00")),
              "0000-01-01T00:00:00+14:00");
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("9999-12-31T23:59:59.999999-14:00")),
              "9999-12-31T23:59:59.999999-14:00");
    // Year 2300 is past what 64-bit nanoseconds since 1970 can hold, which ends in 2262. The
    // one-digit fraction comes back with three.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2300-06-01T12:00:00.5+00:00")),
              "2300-06-01T12:00:00.500+00:00");
    // Digits past the microsecond are dropped.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2026-06-01T12:00:00.123456789+00:00")),
              "2026-06-01T12:00:00.123456+00:00");
}

// The text the writer must give, spelled out with the formatting library: the
// fraction with the fewest of 3, 6 or 9 digits, the offset as +HH:MM/-HH:MM.
std::string reference_text(const OffsetDateTime& time) {
    // Rounds down, not toward zero, so times before 1970 still get a time of day that is not
    // negative.
    auto day_point = date::floor<date::days>(time.local);
    date::year_month_day ymd{day_point};
    date::hh_mm_ss<TimeTick> clock{time.local - day_point};
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                    clock.hours().count(), clock.minutes().count(), clock.seconds().count());
    auto fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock.subseconds()).count();
    if (fraction != 0) {
        // Half a second is 500,000,000 ns, divisible by a million, and gives ".500"; 123,456,000
        // ns is divisible only by a thousand and gives ".123456".
        if (fraction % 1000000 == 0) {
            text += fmt::format(".{:03}", fraction / 1000000);
        } else if (fraction % 1000 == 0) {
            text += fmt::format(".{:06}", fraction / 1000);
        } else {
            text += fmt::format(".{:09}", fraction);
        }
    }
    auto offset = std::chrono::duration_cast<std::chrono::minutes>(time.offset).count();
    const char sign = offset < 0 ? '-' : '+';
    // The sign is taken off first because division and remainder would each carry it: −90 minutes
    // becomes 90, then 1 and 30, and prints as "-01:30".
    if (offset < 0) offset = -offset;
    return text + fmt::format("{}{:02}:{:02}", sign, offset / 60, offset % 60);
}

TEST(Rfc3339, WritesWhatTheFormattingLibrarySpellsOut) {
    // The fixed seed repeats the same engine sequence on each run, so a failing n can be found
    // again.
    std::mt19937_64 random(20261226);
    // The range runs past both ends of the four-digit years. The padding counts the sign, so year
    // −20 is expected as "-020".
    const std::int64_t first = date::sys_days{date::year{-20} / 1 / 1}.time_since_epoch().count();
    const std::int64_t last =
        date::sys_days{date::year{10020} / 12 / 31}.time_since_epoch().count();
    for (int n = 0; n < 20000; ++n) {
        OffsetDateTime time;
        const std::int64_t day = std::uniform_int_distribution<std::int64_t>(first, last)(random);
        std::int64_t micros =
            std::uniform_int_distribution<std::int64_t>(0, 86'399'999'999)(random);
        // A quarter of the times have whole seconds and a quarter milliseconds; the other half
        // keep their microseconds, so each length of fraction occurs.
        switch (n % 4) {  // whole seconds, milliseconds, microseconds
            case 0:
                micros -= micros % 1'000'000;
                break;
            case 1:
                micros -= micros % 1'000;
                break;
            default:
                break;
        }
        time.local = LocalTime{std::chrono::days{day} + std::chrono::microseconds{micros}};
        // Dividing and multiplying by 15 cuts to a quarter of an hour toward zero: −100 becomes
        // −90.
        time.offset = std::chrono::minutes{
            std::uniform_int_distribution<int>(-14 * 60, 14 * 60)(random) / 15 * 15};
        // A few offsets need three hour digits, "+120:00" and "-101:00": two digits are the least
        // width, not a limit.
        if (n % 1000 == 0) time.offset = std::chrono::hours{n % 2000 == 0 ? 120 : -101};
        ASSERT_EQ(format_rfc3339(time), reference_text(time)) << n;
    }
}

}  // namespace
}  // namespace zq
