/*
 * Checks how a day offset and a time of day become a local date-time text with its UTC offset.
 * Each test first pins the zone to Europe/Berlin and only then builds its reference moment with
 * local_at, so the expected offsets do not depend on the machine.
 */
#include "db/presets/preset_dates.hpp"

#include <gtest/gtest.h>

#include "support/time_zone.hpp"

namespace zq {
namespace {

using testing::local_at;
using testing::ScopedTimeZone;

TEST(PresetDates, DayOffsetAndTimeOnTheLocalCalendar) {
    ScopedTimeZone zone("Europe/Berlin");
    // The late hour shows that days count calendar dates and not spans of 24 hours: one day on at
    // 09:00 is only nine and a half hours later.
    const OffsetDateTime now = local_at(2026, 3, 10, 23, 30);
    struct Case {
        std::int64_t days;
        std::uint32_t hour;
        std::uint32_t minute;
        const char* expected;
    };
    const Case cases[] = {
        {1, 9, 0, "2026-03-11T09:00:00+01:00"},
        {0, 0, 0, "2026-03-10T00:00:00+01:00"},
        {-5, 6, 30, "2026-03-05T06:30:00+01:00"},
        {21, 23, 59, "2026-03-31T23:59:00+02:00"},  // after the change to summer time
    };
    for (const Case& c : cases) {
        auto text = preset_local_datetime(c.days, c.hour, c.minute, now);
        ASSERT_TRUE(text.ok()) << text.error().chain_text();
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(PresetDates, InvalidTimesAndZoneGaps) {
    ScopedTimeZone zone("Europe/Berlin");
    const OffsetDateTime now = local_at(2026, 3, 28, 12, 0);
    EXPECT_EQ(preset_local_datetime(0, 24, 0, now).error().message(),
              "preset contains an invalid time");
    EXPECT_EQ(preset_local_datetime(0, 10, 60, now).error().message(),
              "preset contains an invalid time");
    // 02:30 is skipped on the night the clocks go forward.
    EXPECT_EQ(preset_local_datetime(1, 2, 30, now).error().message(),
              "preset date does not exist in the local time zone");
    // 02:30 happens twice on the night they go back: the earlier one is taken.
    const OffsetDateTime autumn = local_at(2026, 10, 24, 12, 0);
    // The +02:00 marks the earlier of the two; the later one would end in +01:00.
    EXPECT_EQ(*preset_local_datetime(1, 2, 30, autumn), "2026-10-25T02:30:00+02:00");
}

}  // namespace
}  // namespace zq
