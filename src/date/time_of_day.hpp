#pragma once

#include <chrono>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// Reads a 24-hour "%H:%M" time of day: one or two digits of hours 0-23, a
// colon, one or two digits of minutes 0-59, nothing else ("7:05" and "07:05"
// both read). Fails with "premature end of input", "input contains invalid
// characters", "input is out of range" or "trailing input".
Result<std::chrono::minutes> parse_time_of_day(std::string_view text);

}  // namespace zq
