#pragma once

#include <cstdint>
#include <string>

#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// The stored text of a preset item's date: the local date of `now` moved by
// `days`, at hour:minute:00 local time. An hour above 23 or a minute above 59
// fails with "preset contains an invalid time"; a wall-clock time the local zone
// skips fails with "preset date does not exist in the local time zone"; of two
// instants the earlier is taken.
Result<std::string> preset_local_datetime(std::int64_t days, std::uint32_t hour,
                                          std::uint32_t minute, const OffsetDateTime& now);
// The same from today's local date.
Result<std::string> preset_local_datetime(std::int64_t days, std::uint32_t hour,
                                          std::uint32_t minute);

}  // namespace zq
