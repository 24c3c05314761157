#include <gtest/gtest.h>

#include "util/rfc3339.hpp"

namespace zq {
namespace {

TEST(Rfc3339, ReadsEveryFourDigitYearAndKeepsMicroseconds) {
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("0000-01-01T00:00:00+14:00")),
              "0000-01-01T00:00:00+14:00");
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("9999-12-31T23:59:59.999999-14:00")),
              "9999-12-31T23:59:59.999999-14:00");
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2300-06-01T12:00:00.5+00:00")),
              "2300-06-01T12:00:00.500+00:00");
    // Digits past the microsecond are dropped.
    EXPECT_EQ(format_rfc3339(*parse_rfc3339("2026-06-01T12:00:00.123456789+00:00")),
              "2026-06-01T12:00:00.123456+00:00");
}

}  // namespace
}  // namespace zq
