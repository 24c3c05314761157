/*
 * Reads a recurrence rule and works out the date-time that follows a stored one. next_occurrence
 * parses both texts, lets step_recurrence move the wall-clock time by one step, and then finds the
 * offset that applies on the new date. Stepping is done on local time, so the hour on the clock
 * stays the same across a change of offset. A failure at any stage is handed back as an Error.
 */
#include "date/recurrence/recurrence.hpp"

#include "date/calendar.hpp"
#include "util/numbers.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr const char* kDailyOutOfRange = "daily date is out of range";
constexpr const char* kWeeklyOutOfRange = "weekly date is out of range";
constexpr const char* kMonthlyOutOfRange = "monthly date is out of range";
constexpr const char* kYearlyOutOfRange = "yearly date is out of range";

// The single words become interval 1 with no digits text, so step_recurrence treats "weekly" just
// like "every 1 week".
Recurrence word(RecurrenceKind kind, RecurrenceUnit unit) {
    return Recurrence{kind, unit, 1, {}};
}

RecurrenceUnit unit_from_word(std::string_view unit) {
    // The first letter is enough because the pattern admits only day, week, month and year words.
    // `unit` must not be empty, and 'y' falls to the default.
    switch (unit.front()) {
        case 'd':
            return RecurrenceUnit::Days;
        case 'w':
            return RecurrenceUnit::Weeks;
        case 'm':
            return RecurrenceUnit::Months;
        default:
            return RecurrenceUnit::Years;
    }
}

bool is_weekend(date::local_days day) {
    date::weekday weekday{day};
    return weekday == date::Saturday || weekday == date::Sunday;
}

Result<LocalTime> step_days(LocalTime wall, std::int64_t days, const char* out_of_range) {
    // The time of day is split off before the day moves and added back after, so 09:30 stays
    // 09:30. step_months does the same.
    auto day = date::floor<date::days>(wall);
    auto moved = add_days_checked(day, days);
    if (!moved)
        return Error(out_of_range);
    return LocalTime{*moved} + (wall - day);
}

Result<LocalTime> step_months(LocalTime wall, std::int64_t months, const char* out_of_range) {
    auto day = date::floor<date::days>(wall);
    // The clamped day is not remembered: 31 January steps to 28 February in a common year, and a
    // further step from there gives 28 March.
    auto moved = add_months_clamped(day, months);
    if (!moved)
        return Error(out_of_range);
    return LocalTime{*moved} + (wall - day);
}

}  // namespace

const Result<Regex>& recurrence_pattern() {
    // Anchored at both ends, so extra words make the match fail. It knows lower case only;
    // parse_recurrence trims and lowers the text first.
    static const Result<Regex> pattern =
        Regex::compile(R"(^every\s+(\d+)\s+(days?|weeks?|months?|years?)$)");
    return pattern;
}

Result<Recurrence> parse_recurrence(std::string_view text) {
    const std::string lowered = to_lower(trim(text));
    if (lowered == "daily")
        return word(RecurrenceKind::Daily, RecurrenceUnit::Days);
    if (lowered == "weekdays")
        return word(RecurrenceKind::Weekdays, RecurrenceUnit::Days);
    if (lowered == "weekly")
        return word(RecurrenceKind::Weekly, RecurrenceUnit::Weeks);
    if (lowered == "monthly")
        return word(RecurrenceKind::Monthly, RecurrenceUnit::Months);
    if (lowered == "yearly" || lowered == "annually") {
        return word(RecurrenceKind::Yearly, RecurrenceUnit::Years);
    }

    const Result<Regex>& pattern = recurrence_pattern();
    if (!pattern.ok())
        return pattern.error();
    ZQ_TRY(auto found, pattern->search(lowered));
    if (!found)
        return Error(kRecurrenceFormMessage);
    // The interval must fit 32 unsigned bits; a longer number is an error, not cut short.
    ZQ_TRY(std::uint32_t interval, parse_integer<std::uint32_t>(found->group(1)));
    // An interval of 0 would step to the same moment again and never advance.
    if (interval == 0)
        return Error(kRecurrenceZeroMessage);
    // The digits are kept as written beside the number: "every 03 days" has interval 3 and the
    // text "03".
    return Recurrence{RecurrenceKind::Every, unit_from_word(found->group(2)), interval,
                      std::string(found->group(1))};
}

Result<LocalTime> step_recurrence(LocalTime wall, const Recurrence& recurrence) {
    // Widened to 64 bits because n * 7 and n * 12 can exceed 32 bits; such large steps are then
    // refused by the calendar range checks.
    const std::int64_t n = recurrence.interval;
    // Must come before the switch: the unit of Weekdays is Days, so the switch would also land on
    // weekends.
    if (recurrence.kind == RecurrenceKind::Weekdays) {
        ZQ_TRY(LocalTime next, step_days(wall, 1, kDailyOutOfRange));
        // Runs at most twice: from Friday 9 January 2026 it skips Saturday and Sunday and stops on
        // Monday the 12th.
        while (is_weekend(date::floor<date::days>(next))) {
            ZQ_TRY(next, step_days(next, 1, kDailyOutOfRange));
        }
        return next;
    }
    switch (recurrence.unit) {
        case RecurrenceUnit::Days:
            return step_days(wall, n, kDailyOutOfRange);
        case RecurrenceUnit::Weeks:
            return step_days(wall, n * 7, kWeeklyOutOfRange);
        case RecurrenceUnit::Months:
            return step_months(wall, n, kMonthlyOutOfRange);
        case RecurrenceUnit::Years:
            // A year is taken as 12 months to share the clamping: 29 February 2024 steps to 28
            // February 2025.
            return step_months(wall, n * 12, kYearlyOutOfRange);
    }
    return Error(kRecurrenceFormMessage);
}

Result<std::string> next_occurrence(std::string_view stored, std::string_view recurrence) {
    ZQ_TRY(OffsetDateTime from, parse_rfc3339(stored));
    ZQ_TRY(Recurrence rule, parse_recurrence(recurrence));
    // Only the local part of `from` is used; its offset is dropped. In a zone that goes to summer
    // time overnight, 09:00+01:00 stepped by a day becomes 09:00+02:00. Just one step is taken, so
    // the result may still lie in the past.
    ZQ_TRY(LocalTime next, step_recurrence(from.local, rule));
    // Unique: the one instant; repeated hour: the earlier; in a gap: moved
    // forward by the gap's length rather than failing the completion.
    return format_rfc3339(resolve_local(next).earliest);
}

}  // namespace zq
