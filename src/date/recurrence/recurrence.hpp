#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/error.hpp"
#include "util/local_time.hpp"
#include "util/regex.hpp"

namespace zq {

// The "every N units" form, matched against the whole trimmed, lower-cased
// text: group 1 holds N's digits, group 2 the unit word (day, days, week, ...).
// Compiled once per process; shared with the iCalendar export.
const Result<Regex>& recurrence_pattern();

enum class RecurrenceKind { Daily, Weekdays, Weekly, Monthly, Yearly, Every };
enum class RecurrenceUnit { Days, Weeks, Months, Years };

// A recurrence text as read: one of the words, or "every N units".
struct Recurrence {
    RecurrenceKind kind = RecurrenceKind::Daily;
    // The step: the words have an interval of 1 in their own unit (weekdays
    // steps in days and skips Saturdays and Sundays).
    RecurrenceUnit unit = RecurrenceUnit::Days;
    std::uint32_t interval = 1;
    // The every form: N's digits exactly as written (leading zeros kept).
    std::string interval_text;

    bool operator==(const Recurrence&) const = default;
};

inline constexpr const char* kRecurrenceFormMessage =
    "recurrence must be daily, weekdays, weekly, monthly, yearly, or 'every N "
    "days/weeks/months/years'";
inline constexpr const char* kRecurrenceZeroMessage =
    "recurrence interval must be greater than zero";

// Reads a recurrence text after trimming and lower-casing it: daily, weekdays,
// weekly, monthly, yearly, annually, or "every N days/weeks/months/years" (also
// day/week/month/year) with N a 32-bit unsigned number of at least 1.
Result<Recurrence> parse_recurrence(std::string_view text);

// The wall-clock time one step of the recurrence after `wall`. Day and week
// steps keep the time of day; month and year steps keep the day of the month
// when the target month has it, else take its last day. Fails with "daily date
// is out of range", "weekly date is out of range", "monthly date is out of
// range" or "yearly date is out of range" outside the years 0000-9999.
Result<LocalTime> step_recurrence(LocalTime wall, const Recurrence& recurrence);

// The next occurrence after a stored date-time (RFC 3339; its offset is
// dropped and its wall-clock time stepped), placed in the local zone (TZ) and
// written as RFC 3339 with the offset of the new instant. A repeated wall-clock
// time takes the earlier instant; one skipped by a clock change moves forward
// by the length of the gap (02:30 becomes 03:30). The stored text is read
// before the recurrence, so an unreadable date reports its own error.
Result<std::string> next_occurrence(std::string_view stored, std::string_view recurrence);

}  // namespace zq
