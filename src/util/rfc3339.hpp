#pragma once

#include <string>
#include <string_view>

#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// "YYYY-MM-DDTHH:MM:SS", a fraction only when not zero (3, 6 or 9 digits, the
// fewest that hold it), and the offset as +HH:MM or -HH:MM (never "Z").
std::string format_rfc3339(const OffsetDateTime& time);

// The messages of the date and time readers, as the date library words them.
inline constexpr const char* kDateTooShort = "premature end of input";
inline constexpr const char* kDateInvalid = "input contains invalid characters";
inline constexpr const char* kDateOutOfRange = "input is out of range";
inline constexpr const char* kDateTrailing = "trailing input";

// Strict RFC 3339: date, "T" (or "t" or a blank), time with optional fraction,
// and "Z" or a numeric offset, which is kept. A text that does not read fails
// with one of the four messages above.
Result<OffsetDateTime> parse_rfc3339(std::string_view text);

// The same instant as local wall-clock time in the stored spelling, so every
// stored date-time reads in one zone and compares as text; fails with
// kDateOutOfRange when the local date leaves the years a stored text holds.
Result<std::string> format_local_rfc3339(const OffsetDateTime& time);

// The current local time as stored text.
std::string now_rfc3339();

}  // namespace zq
