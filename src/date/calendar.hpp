#pragma once

#include <date/date.h>

#include <cstdint>
#include <optional>

#include "util/local_time.hpp"

namespace zq {

// Computed dates stay within the years a stored text can hold (kFirstStoredYear
// to kLastStoredYear), so every result can be stored and read back.

bool is_storable_day(date::local_days day);

// `day` plus `count` days (either sign); none outside the stored years. Never
// overflows, whatever the count.
std::optional<date::local_days> add_days_checked(date::local_days day, std::int64_t count);

// `day` plus `count` calendar months, the day of the month clamped to the last
// day of a shorter target month (31 January + 1 month = 28 or 29 February);
// none outside the stored years.
std::optional<date::local_days> add_months_clamped(date::local_days day, std::int64_t count);

}  // namespace zq
