#pragma once

#include <date/date.h>

#include <cstdint>
#include <optional>

namespace zq {

// Date-times are held as nanoseconds since 1970 in a signed 64-bit count, which
// reaches from September 1677 to April 2262. Computed dates stay within the
// whole years inside that span (with room for any UTC offset), so every result
// can be held, stored and read back.
inline constexpr int kFirstStoredYear = 1678;
inline constexpr int kLastStoredYear = 2261;

bool is_storable_day(date::local_days day);

// `day` plus `count` days (either sign); none outside the stored years. Never
// overflows, whatever the count.
std::optional<date::local_days> add_days_checked(date::local_days day, std::int64_t count);

// `day` plus `count` calendar months, the day of the month clamped to the last
// day of a shorter target month (31 January + 1 month = 28 or 29 February);
// none outside the stored years.
std::optional<date::local_days> add_months_clamped(date::local_days day, std::int64_t count);

}  // namespace zq
