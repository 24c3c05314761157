#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// The value forms of an iCalendar property, read into what the document stores.

// Undoes the TEXT escapes in one pass: \n and \N give a line feed, "\,", "\;"
// and "\\" give the character; any other backslash stays with what follows it.
std::string ics_unescape(std::string_view text);

// A CATEGORIES value as a list of names: cut at each comma that no backslash
// escapes (a backslash pairs with the character after it), each piece unescaped.
std::vector<std::string> split_ics_categories(std::string_view raw);

// A DTSTART, DUE or COMPLETED value as a stored date-time, or none when it reads
// as none of the forms: an RFC 3339 date-time or a UTC "YYYYMMDDTHHMMSSZ" (both
// stored as the same instant in local time), a floating "YYYYMMDDTHHMMSS" in
// the local zone, or a date "YYYYMMDD" at 09:00 local time. A local time that a
// clock change skips or repeats gives none, as does an instant whose local date
// leaves the years 0000-9999.
std::optional<std::string> parse_ics_datetime(std::string_view text);

// An RRULE value as a recurrence text ("daily", "every 2 weeks", "weekdays",
// ...), or the empty text when the rule has no such form.
std::string rrule_to_recurrence(std::string_view rule);

}  // namespace zq
