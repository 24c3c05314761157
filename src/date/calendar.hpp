#pragma once

#include <date/date.h>

#include <cstdint>
#include <optional>

namespace zq {

// Stored date-times are RFC 3339 texts, whose year has exactly four digits, so
// every computed date must stay within 0000-01-01 .. 9999-12-31 to be stored
// and read back.
inline constexpr int kFirstStoredYear = 0;
inline constexpr int kLastStoredYear = 9999;

bool is_storable_day(date::local_days day);

// `day` plus `count` days (either sign); none outside the stored years. Never
// overflows, whatever the count.
std::optional<date::local_days> add_days_checked(date::local_days day, std::int64_t count);

// `day` plus `count` calendar months, the day of the month clamped to the last
// day of a shorter target month (31 January + 1 month = 28 or 29 February);
// none outside the stored years.
std::optional<date::local_days> add_months_clamped(date::local_days day, std::int64_t count);

}  // namespace zq
