#include <gtest/gtest.h>

#include "util/rfc3339.hpp"

namespace zq {
namespace {

// LocalTime counts nanoseconds since 1970, which reach only 1677-2262.
TEST(Rfc3339, RefusesYearsADateTimeCannotHold) {
    EXPECT_TRUE(parse_rfc3339("1678-01-01T00:00:00+14:00").ok());
    EXPECT_TRUE(parse_rfc3339("2261-12-31T23:59:59.999999999-14:00").ok());
    for (const char* text : {"1677-12-31T23:59:59Z", "2262-01-01T00:00:00Z", "0000-01-01T00:00:00Z",
                             "9999-12-31T23:59:59Z"}) {
        EXPECT_FALSE(parse_rfc3339(text).ok()) << text;
    }
}

}  // namespace
}  // namespace zq
