/*
 * Moves a day by a count of days or months and gives nothing when the start or the result leaves
 * the stored years. Both functions compare the count with the room left before they add, so a huge
 * count is refused before it can overflow. Date phrases and recurrence steps both do their day
 * arithmetic through these functions.
 */
#include "date/calendar.hpp"

namespace zq {

namespace {

const date::local_days kFirstStoredDay{date::year{kFirstStoredYear} / date::January / 1};
const date::local_days kLastStoredDay{date::year{kLastStoredYear} / date::December / 31};

}  // namespace

bool is_storable_day(date::local_days day) {
    return day >= kFirstStoredDay && day <= kLastStoredDay;
}

std::optional<date::local_days> add_days_checked(date::local_days day, std::int64_t count) {
    if (!is_storable_day(day))
        return std::nullopt;
    // Both ends are within a few million days, so the difference fits easily
    // and comparing against it first keeps the addition in range.
    const std::int64_t current = day.time_since_epoch().count();
    if (count > kLastStoredDay.time_since_epoch().count() - current)
        return std::nullopt;
    if (count < kFirstStoredDay.time_since_epoch().count() - current)
        return std::nullopt;
    // The cast to int cannot lose anything: the two checks above have bounded `count` by the width
    // of the stored range.
    return day + date::days{static_cast<int>(count)};
}

std::optional<date::local_days> add_months_clamped(date::local_days day, std::int64_t count) {
    if (!is_storable_day(day))
        return std::nullopt;
    date::year_month_day ymd{day};
    const std::int64_t first_month = std::int64_t{kFirstStoredYear} * 12;
    const std::int64_t last_month = std::int64_t{kLastStoredYear} * 12 + 11;
    // Months are numbered from year 0, with January as 0. 30 November 2026 is 24322; adding 3
    // gives 24325, which is year 2027, remainder 1, so February, and the day becomes 28.
    const std::int64_t current =
        std::int64_t{static_cast<int>(ymd.year())} * 12 + static_cast<unsigned>(ymd.month()) - 1;
    if (count > last_month - current || count < first_month - current)
        return std::nullopt;
    const std::int64_t target = current + count;  // positive: the first stored year is above 0
    date::year_month target_month{date::year{static_cast<int>(target / 12)},
                                  date::month{static_cast<unsigned>(target % 12 + 1)}};
    date::day last_day =
        date::year_month_day_last{target_month.year(), date::month_day_last{target_month.month()}}
            .day();
    date::day wanted = ymd.day() < last_day ? ymd.day() : last_day;
    // No second range check is needed: the stored range begins on 1 January and ends on 31
    // December, so a month inside it has all its days inside.
    return date::local_days{target_month / wanted};
}

}  // namespace zq
