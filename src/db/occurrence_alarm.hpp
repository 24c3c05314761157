#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

// The alarm of the next occurrence of a recurring item: as far before (or
// after) the next when date as the stored alarm was from the stored when date,
// measured on the local wall clock, placed in the local zone (TZ) and written
// as stored text. A repeated wall-clock time takes the earlier instant. None
// when there is no alarm, when a text does not read as RFC 3339, when the
// wall-clock time is skipped by a clock change, or when the result lies outside
// the date-times a stored text can hold.
std::optional<std::string> next_occurrence_alarm(std::optional<std::string_view> alarm,
                                                 std::string_view when, std::string_view next_when);

}  // namespace zq
