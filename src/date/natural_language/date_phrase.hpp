#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "date/natural_language/date_phrase_settings.hpp"
#include "util/local_time.hpp"

namespace zq {

// Reads a date, and a time of day, out of free text ("call Ann tomorrow at
// 3pm", "dentist 2026-05-04 afternoon", "in 3 days") and gives the stored form:
// RFC 3339 local time with seconds and the local offset of that instant
// (2026-01-06T09:00:00+01:00). `now` is the current local time; its date is
// "today". The local zone is the C library's (TZ).
//
// None when the text names no date, or names one that cannot be: a number that
// does not read, a 12-hour time past 23 hours or 59 minutes, a time setting
// that is not "HH:MM", a date outside the years 0000-9999 (what a date-time
// can hold), or a wall-clock time skipped by a clock change. A repeated
// wall-clock time takes the earlier instant. Dates are never moved into the
// future.
std::optional<std::string> parse_natural_datetime(std::string_view text,
                                                  const DatePhraseSettings& settings,
                                                  const OffsetDateTime& now);

}  // namespace zq
