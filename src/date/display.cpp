/*
 * Turns a stored RFC 3339 text into the date and time shown on screen. format_stored_datetime
 * parses the text, splits the local time into a day and a time of day, and joins what date_text
 * and time_text make of them. The offset is neither applied nor shown.
 */
#include "date/display.hpp"

#include <fmt/format.h>

#include <array>

#include "util/rfc3339.hpp"

namespace zq {

namespace {

// English names, independent of the C library's locale.
constexpr std::array<std::string_view, 12> kMonthAbbreviations{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string date_text(const date::year_month_day& ymd, std::string_view date_format) {
    const int year = static_cast<int>(ymd.year());
    const unsigned month = static_cast<unsigned>(ymd.month());
    const unsigned day = static_cast<unsigned>(ymd.day());
    if (date_format == "european")
        return fmt::format("{:02}/{:02}/{:04}", day, month, year);
    if (date_format == "long") {
        // `month` must be 1 to 12 for this index; the caller builds `ymd` from a day count, which
        // always gives a real date.
        return fmt::format("{} {}, {:04}", kMonthAbbreviations[month - 1], day, year);
    }
    if (date_format == "us")
        return fmt::format("{:02}/{:02}/{:04}", month, day, year);
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::string time_text(long hours, long minutes, bool clock_24h) {
    if (clock_24h)
        return fmt::format("{:02}:{:02}", hours, minutes);
    // Hours 0 and 12 both show as 12, and 13 shows as 1; am or pm still depends on the 24-hour
    // value.
    long twelve_hour = hours % 12 == 0 ? 12 : hours % 12;
    return fmt::format("{}:{:02}{}", twelve_hour, minutes, hours < 12 ? "am" : "pm");
}

}  // namespace

std::string format_stored_datetime(std::optional<std::string_view> stored,
                                   std::string_view date_format, bool clock_24h) {
    if (!stored)
        return {};
    auto parsed = parse_rfc3339(*stored);
    if (!parsed.ok())
        return std::string(*stored);
    // floor, unlike a truncating cast, also rounds down before 1970, so the time of day left over
    // is never negative.
    auto day = date::floor<date::days>(parsed->local);
    date::hh_mm_ss<TimeTick> clock{parsed->local - day};
    // Seconds are dropped, not rounded: 09:05:59 shows as 09:05.
    return date_text(date::year_month_day{day}, date_format) + " " +
           time_text(clock.hours().count(), clock.minutes().count(), clock_24h);
}

}  // namespace zq
