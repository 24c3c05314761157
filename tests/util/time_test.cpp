#include <gtest/gtest.h>

#include <cstdlib>

#include "util/local_time.hpp"
#include "util/rfc3339.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

class BerlinTime : public ::testing::Test {
protected:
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

    auto autumn = resolve_local(wall(2026, 10, 25, 2, 30));
    EXPECT_EQ(autumn.kind, LocalResolution::Kind::Ambiguous);
    EXPECT_EQ(format_rfc3339(autumn.earliest), "2026-10-25T02:30:00+02:00");
    EXPECT_EQ(format_rfc3339(autumn.latest), "2026-10-25T02:30:00+01:00");

    auto spring = resolve_local(wall(2026, 3, 29, 2, 30));
    EXPECT_EQ(spring.kind, LocalResolution::Kind::Nonexistent);
    EXPECT_EQ(format_rfc3339(spring.earliest), "2026-03-29T03:30:00+02:00");
    EXPECT_FALSE(resolve_local_earliest(wall(2026, 3, 29, 2, 30)).has_value());
}

TEST(Rfc3339, WritesFewestFractionDigitsAndReadsStrictly) {
    OffsetDateTime time{LocalTime{date::local_days{date::year{2026} / 12 / 21}} +
                            std::chrono::hours{9} + std::chrono::milliseconds{500},
                        std::chrono::minutes{-330}};
    EXPECT_EQ(format_rfc3339(time), "2026-12-21T09:00:00.500-05:30");
    time.local += std::chrono::microseconds{1};
    EXPECT_EQ(format_rfc3339(time), "2026-12-21T09:00:00.500001-05:30");

    auto parsed = parse_rfc3339("2026-12-21T09:00:00.500001-05:30");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, time);
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2026-02-28t10:00:00Z")), "2026-02-28T10:00:00+00:00");
    for (const char* bad : {"2026-02-30T10:00:00Z", "2026-02-28T10:00:00", "2026-02-28T24:00:00Z",
                            "2026-2-28T10:00:00Z", "2026-02-28T10:00:00+0100",
                            "2026-02-28T10:00:00Z ", "2026-02-28T10:00:00.Z"}) {
        EXPECT_FALSE(parse_rfc3339(bad).ok()) << bad;
    }
}

}  // namespace
}  // namespace zq
