#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

// A stored date-time as the screen shows it, in its own stored offset (never
// converted to the current zone): the date by `date_format` ("iso" and any
// unknown word 2026-01-05, "us" 01/05/2026, "european" 05/01/2026, "long"
// Jan 5, 2026), a blank, and the time (09:05 with `clock_24h`, else 9:05am).
// No value gives the empty text; a text that is not RFC 3339 is shown as it is.
std::string format_stored_datetime(std::optional<std::string_view> stored,
                                   std::string_view date_format, bool clock_24h);

}  // namespace zq
