/*
 * Checks how wall times in a zone with clock changes become times with an offset, and how RFC 3339
 * text is written and read. The Berlin tests go through resolve_local and compare the formatted
 * result, so they rely on the formatter as well. The other tests build their offset directly or
 * parse text, and need no zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "util/local_time.hpp"
#include "util/rfc3339.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

class BerlinTime : public ::testing::Test {
protected:
    // As a fixture member it is constructed before each test body, so the zone is set before any
    // wall time is resolved.
    testing::ScopedTimeZone zone_{"Europe/Berlin"};
    static LocalTime wall(int y, unsigned m, unsigned d, int h, int min) {
        return LocalTime{date::local_days{date::year{y} / m / d}} + std::chrono::hours{h} +
               std::chrono::minutes{min};
    }
};

TEST_F(BerlinTime, ResolvesUniqueAmbiguousAndMissingWallTimes) {
    auto winter = resolve_local(wall(2026, 1, 10, 12, 0));
    EXPECT_EQ(winter.kind, LocalResolution::Kind::Unique);
    EXPECT_EQ(format_rfc3339(winter.earliest), "2026-01-10T12:00:00+01:00");

    // Clocks go back from 03:00 to 02:00 on this night, so 02:30 happens twice: first at +02:00
    // (00:30 UTC), then at +01:00 (01:30 UTC).
    auto autumn = resolve_local(wall(2026, 10, 25, 2, 30));
    EXPECT_EQ(autumn.kind, LocalResolution::Kind::Ambiguous);
    EXPECT_EQ(format_rfc3339(autumn.earliest), "2026-10-25T02:30:00+02:00");
    EXPECT_EQ(format_rfc3339(autumn.latest), "2026-10-25T02:30:00+01:00");

    // Clocks jump from 02:00 to 03:00, so 02:30 never occurs. The result moves on by the missing
    // hour to 03:30+02:00, which is 01:30 UTC, the same instant as 02:30 counted at +01:00.
    auto spring = resolve_local(wall(2026, 3, 29, 2, 30));
    EXPECT_EQ(spring.kind, LocalResolution::Kind::Nonexistent);
    EXPECT_EQ(format_rfc3339(spring.earliest), "2026-03-29T03:30:00+02:00");
    // Unlike resolve_local, this gives no value for a skipped time instead of a shifted one.
    EXPECT_FALSE(resolve_local_earliest(wall(2026, 3, 29, 2, 30)).has_value());
}

TEST(Rfc3339, WritesFewestFractionDigitsAndReadsStrictly) {
    // The local field holds the wall time at the offset, not UTC: 09:00 prints as 09:00, and -330
    // minutes prints as -05:30.
    OffsetDateTime time{LocalTime{date::local_days{date::year{2026} / 12 / 21}} +
                            std::chrono::hours{9} + std::chrono::milliseconds{500},
                        std::chrono::minutes{-330}};
    EXPECT_EQ(format_rfc3339(time), "2026-12-21T09:00:00.500-05:30");
    // One microsecond more no longer fits in three fraction digits, so the output grows from .500
    // to .500001.
    time.local += std::chrono::microseconds{1};
    EXPECT_EQ(format_rfc3339(time), "2026-12-21T09:00:00.500001-05:30");

    auto parsed = parse_rfc3339("2026-12-21T09:00:00.500001-05:30");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, time);
    // A lowercase "t" and a "Z" are accepted, but are written back as "T" and "+00:00".
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2026-02-28t10:00:00Z")), "2026-02-28T10:00:00+00:00");
}

TEST(Rfc3339, RefusedTextsGiveTheReadersMessages) {
    // Rows are grouped by message. Text that stops early, such as "2026", is premature; a wrong
    // character where a digit or separator belongs, such as the second dash in "2026-2-28", is
    // invalid.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "premature end of input"},
        {"2026", "premature end of input"},
        {"2026-01-05", "premature end of input"},
        {"2026-02-28T10:00:00", "premature end of input"},
        {"2026-02-28T10:00:00.", "premature end of input"},
        {"2026-02-28T10:00:00+01", "premature end of input"},
        {"2026-02-28T10:00:00+01:0", "premature end of input"},
        {"not-a-date", "input contains invalid characters"},
        {"2026-2-28T10:00:00Z", "input contains invalid characters"},
        {"2026-02-28X10:00:00Z", "input contains invalid characters"},
        {"2026-02-28T10:00:00+0100", "input contains invalid characters"},
        {"2026-02-28T10:00:00.Z", "input contains invalid characters"},
        {"2026-02-28T10:00:00 +01:00", "input contains invalid characters"},
        {"2026-02-28T10:00:00+01:5x", "input contains invalid characters"},
        {"2026-13-01T10:00:00Z", "input is out of range"},
        {"2026-00-01T10:00:00Z", "input is out of range"},
        {"2026-01-32T10:00:00Z", "input is out of range"},
        {"2026-02-30T10:00:00Z", "input is out of range"},
        {"2026-02-28T24:00:00Z", "input is out of range"},
        {"2026-02-28T10:60:00Z", "input is out of range"},
        {"2026-02-28T10:00:60Z", "input is out of range"},
        {"2026-02-28T10:00:00+24:00", "input is out of range"},
        {"2026-02-28T10:00:00-01:60", "input is out of range"},
        // A field out of range is reported where it is read, before later faults.
        {"2026-13-01Tx", "input is out of range"},
        {"2026-02-28T10:00:00Z ", "trailing input"},
        {"2026-02-28T10:00:00+01:00:00", "trailing input"},
        // The date is checked as a whole only after the whole text has read.
        {"2026-02-30T10:00:00Zx", "trailing input"},
    };
    for (const auto& [text, message] : cases) {
        auto parsed = parse_rfc3339(text);
        // A text that parses has no error to read, so the test stops here, while a wrong message
        // lets the remaining rows run.
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error().message(), message) << text;
    }
}

}  // namespace
}  // namespace zq
