/*
 * Finds a date and a time of day in free text and joins them into a stored date-time.
 * parse_natural_datetime lowers the text once, then find_date and find_time each try their rules
 * in a fixed order over the whole text. A rule answers with a Step: Pass hands on to the next
 * rule, while Found and Fail both end the search. The date is required, but a missing time falls
 * back to a setting. The resulting wall-clock time is placed in the local zone last, since only
 * then is its offset known.
 */
#include "date/natural_language/date_phrase.hpp"

#include <array>
#include <chrono>
#include <cstdint>

#include "date/calendar.hpp"
#include "date/time_of_day.hpp"
#include "util/numbers.hpp"
#include "util/regex.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

using date::local_days;
using std::chrono::minutes;

// Each pattern is compiled on first use and kept for the life of the process.
const Result<Regex>& iso_date_re() {
    static const Result<Regex> pattern = Regex::compile(R"(\b(\d{4})-(\d{2})-(\d{2})\b)");
    return pattern;
}
const Result<Regex>& numeric_date_re() {
    // The two separators need not be alike, so 5.1/2026 matches too. The outer groups take up to
    // four digits because the year may stand at either end.
    static const Result<Regex> pattern =
        Regex::compile(R"(\b(\d{1,4})[./-](\d{1,2})[./-](\d{1,4})\b)");
    return pattern;
}
const Result<Regex>& relative_days_re() {
    static const Result<Regex> pattern = Regex::compile(R"(\bin\s+(\d+)\s+days?\b)");
    return pattern;
}
const Result<Regex>& time_12h_re() {
    // Both "at" and the minutes are optional, so "3pm", "at 3 pm" and "3:30pm" match; group 2 is
    // absent when no minutes are given.
    static const Result<Regex> pattern =
        Regex::compile(R"(\b(?:at\s+)?(\d{1,2})(?::(\d{2}))?\s*(am|pm)\b)");
    return pattern;
}
const Result<Regex>& time_24h_re() {
    // Here "at" is required, unlike in the 12-hour pattern: "at 14:30" matches, but a bare "14:30"
    // does not and leaves the time to the later rules.
    static const Result<Regex> pattern =
        Regex::compile(R"(\b(?:at\s+)([01]?\d|2[0-3]):([0-5]\d)\b)");
    return pattern;
}

// One rule of the search: it does not apply (the next rule is tried), it gives
// a value, or it fails, which makes the whole phrase give none.
template <typename T>
struct Step {
    enum class Kind { Pass, Found, Fail };
    Kind kind = Kind::Pass;
    T value{};

    static Step pass() { return {}; }
    static Step found(T value) { return {Kind::Found, value}; }
    static Step fail() { return {Kind::Fail, T{}}; }
};

using DateStep = Step<local_days>;
using TimeStep = Step<minutes>;

// The first match of a pattern, or none; a pattern or engine failure counts as
// a failed step (it cannot happen with these fixed patterns).
struct Search {
    // False together with an empty `match` means that the pattern ran and found nothing, which
    // callers turn into Pass, not Fail.
    bool failed = false;
    std::optional<RegexMatch> match;
};
Search search(const Result<Regex>& pattern, std::string_view text) {
    if (!pattern.ok())
        return {true, std::nullopt};
    auto found = pattern->search(text);
    if (!found.ok())
        return {true, std::nullopt};
    return {false, std::move(*found)};
}

bool contains(std::string_view text, std::string_view word) {
    // This is a plain substring test without word boundaries, so "mondays" contains "monday".
    // Callers must test a longer phrase before a shorter one inside it.
    return text.find(word) != std::string_view::npos;
}

// A real calendar date; an unreal one (month 13, 30 February, day 0) lets the
// next kind of date be tried, and one outside the years a date-time can hold
// gives none.
DateStep calendar_date(int year, int month, int day) {
    // This test must come before the casts below: the numeric pattern lets through numbers up to
    // 9999, and date::day is only reliable up to 255.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return DateStep::pass();
    date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                             date::day{static_cast<unsigned>(day)}};
    // Catches days that pass the rough test but not the calendar, such as 30 February or 31 April.
    if (!ymd.ok())
        return DateStep::pass();
    if (!is_storable_day(local_days{ymd}))
        return DateStep::fail();
    return DateStep::found(local_days{ymd});
}

DateStep iso_date(std::string_view text) {
    // Only the first match is looked at; if it is no real date, a later ISO date in the text is
    // not tried by this rule.
    auto found = search(iso_date_re(), text);
    if (found.failed)
        return DateStep::fail();
    if (!found.match)
        return DateStep::pass();
    auto year = parse_integer<int>(found.match->group(1));
    auto month = parse_integer<int>(found.match->group(2));
    auto day = parse_integer<int>(found.match->group(3));
    if (!year.ok() || !month.ok() || !day.ok())
        return DateStep::fail();
    return calendar_date(*year, *month, *day);
}

DateStep numeric_date(std::string_view text, DateOrder order) {
    auto found = search(numeric_date_re(), text);
    if (found.failed)
        return DateStep::fail();
    if (!found.match)
        return DateStep::pass();
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto number = parse_integer<int>(found.match->group(i + 1));
        if (!number.ok())
            return DateStep::fail();
        numbers[i] = *number;
    }
    auto [a, b, c] = numbers;
    int year = 0, month = 0, day = 0;
    // The setting alone decides the order. "5/1/2026" is 1 May under Mdy and 5 January under Dmy;
    // under Ymd the day would be 2026, so calendar_date passes and the later rules are tried.
    switch (order) {
        case DateOrder::Ymd:
            year = a, month = b, day = c;
            break;
        case DateOrder::Mdy:
            month = a, day = b, year = c;
            break;
        case DateOrder::Dmy:
            day = a, month = b, year = c;
            break;
    }
    // Two-digit years belong to this century: 26 becomes 2026 and 99 becomes 2099.
    if (year < 100)
        year += 2000;
    return calendar_date(year, month, day);
}

DateStep relative_days(std::string_view text, local_days today) {
    auto found = search(relative_days_re(), text);
    if (found.failed)
        return DateStep::fail();
    if (!found.match)
        return DateStep::pass();
    auto count = parse_i64(found.match->group(1));
    // Once "in N days" has matched, a count that cannot be read or leads out of range fails the
    // phrase; a word such as "tomorrow" elsewhere does not rescue it.
    if (!count.ok())
        return DateStep::fail();
    auto date = add_days_checked(today, *count);
    return date ? DateStep::found(*date) : DateStep::fail();
}

DateStep days_from_today(local_days today, std::int64_t count) {
    auto date = add_days_checked(today, count);
    return date ? DateStep::found(*date) : DateStep::fail();
}

DateStep date_words(std::string_view text, local_days today) {
    // Must be tested before "tomorrow", which it contains; the other way round it would give one
    // day instead of two.
    if (contains(text, "day after tomorrow"))
        return days_from_today(today, 2);
    if (contains(text, "tomorrow"))
        return days_from_today(today, 1);
    // "tonight" counts twice: here it names the date, and in find_time it selects the evening
    // setting.
    if (contains(text, "today") || contains(text, "tonight"))
        return DateStep::found(today);
    return DateStep::pass();
}

// Days since Monday: 0 for Monday .. 6 for Sunday.
int days_since_monday(local_days day) {
    // ISO numbers Monday as 1 and Sunday as 7, hence the minus 1. The result matches the index
    // order of kNames in weekday_names.
    return static_cast<int>(date::weekday{day}.iso_encoding()) - 1;
}

DateStep week_words(std::string_view text, local_days today, WeekStart week_start) {
    // Gives the first day of the week meant. For Wednesday 7 January 2026, "this week" is 5
    // January with a Monday start and 4 January with a Sunday start; "next week" adds 7 days to
    // either. The result for "this week" can therefore lie before today.
    bool next_week = contains(text, "next week");
    if (!next_week && !contains(text, "this week"))
        return DateStep::pass();
    int since_monday = days_since_monday(today);
    int back = 0;
    switch (week_start) {
        case WeekStart::Monday:
            back = since_monday;
            break;
        case WeekStart::Sunday:
            // On a Sunday the week begins today, so nothing is taken off; on other days Sunday
            // lies one day further back than Monday.
            back = since_monday == 6 ? 0 : since_monday + 1;
            break;
    }
    return days_from_today(today, (next_week ? 7 : 0) - back);
}

DateStep weekday_names(std::string_view text, local_days today) {
    static constexpr std::array<std::string_view, 7> kNames{
        "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    // Names are tried from Monday on, not in the order of the text: "friday or monday" gives
    // Monday.
    for (std::size_t named = 0; named < kNames.size(); ++named) {
        if (!contains(text, kNames[named]))
            continue;
        // Adding 7 keeps the left side of % from being negative. From Wednesday (2) to Monday (0)
        // it is (0 - 2 + 7) % 7 = 5 days ahead. Today's own name gives 0, which is turned into 7,
        // so a weekday name never means today.
        int ahead = (static_cast<int>(named) - days_since_monday(today) + 7) % 7;
        return days_from_today(today, ahead == 0 ? 7 : ahead);
    }
    return DateStep::pass();
}

// Written dates come before words, so in "friday 2026-05-04" the numbers decide and the weekday is
// not compared with them.
std::optional<local_days> find_date(std::string_view text, const DatePhraseSettings& settings,
                                    local_days today) {
    // The kinds of date in order; the first that gives a date (or fails) decides.
    DateStep step = iso_date(text);
    if (step.kind == DateStep::Kind::Pass)
        step = numeric_date(text, settings.date_order);
    if (step.kind == DateStep::Kind::Pass)
        step = relative_days(text, today);
    if (step.kind == DateStep::Kind::Pass)
        step = date_words(text, today);
    // Week words come before weekday names: "next week friday" gives the first day of next week,
    // and the Friday is ignored.
    if (step.kind == DateStep::Kind::Pass)
        step = week_words(text, today, settings.week_start);
    if (step.kind == DateStep::Kind::Pass)
        step = weekday_names(text, today);
    // Covers both a failed rule and a text in which every rule passed.
    if (step.kind != DateStep::Kind::Found)
        return std::nullopt;
    return step.value;
}

TimeStep twelve_hour_time(std::string_view text) {
    auto found = search(time_12h_re(), text);
    if (found.failed)
        return TimeStep::fail();
    if (!found.match)
        return TimeStep::pass();
    auto hour = parse_integer<int>(found.match->group(1));
    if (!hour.ok())
        return TimeStep::fail();
    int minute = 0;
    if (found.match->has(2)) {
        auto read = parse_integer<int>(found.match->group(2));
        if (!read.ok())
            return TimeStep::fail();
        minute = *read;
    }
    // 12 is the zero hour of each half: 12am becomes 0 and 12pm becomes 0 + 12 = 12, while 5pm
    // becomes 17.
    int h = *hour == 12 ? 0 : *hour;
    if (found.match->group(3) == "pm")
        h += 12;
    // 13am stays 13:00; 13pm (25:00) and 5:75pm have no time.
    if (h > 23 || minute >= 60)
        return TimeStep::fail();
    return TimeStep::found(minutes{h * 60 + minute});
}

TimeStep twenty_four_hour_time(std::string_view text) {
    auto found = search(time_24h_re(), text);
    if (found.failed)
        return TimeStep::fail();
    if (!found.match)
        return TimeStep::pass();
    auto hour = parse_integer<int>(found.match->group(1));
    auto minute = parse_integer<int>(found.match->group(2));
    if (!hour.ok() || !minute.ok())
        return TimeStep::fail();
    // No range check is needed, as the pattern itself admits only hours 0 to 23 and minutes 00 to
    // 59.
    return TimeStep::found(minutes{*hour * 60 + *minute});
}

TimeStep setting_time(const std::string& setting) {
    // A setting that does not parse fails the step, so the phrase gives no result instead of
    // falling back to another setting.
    auto time = parse_time_of_day(setting);
    return time.ok() ? TimeStep::found(*time) : TimeStep::fail();
}

std::optional<minutes> find_time(std::string_view text, const DatePhraseSettings& settings) {
    // A written time beats a word: "tomorrow evening at 7pm" is 19:00, whatever the evening
    // setting. If the written time is impossible, the step fails and the words are not consulted.
    TimeStep step = twelve_hour_time(text);
    if (step.kind == TimeStep::Kind::Pass)
        step = twenty_four_hour_time(text);
    if (step.kind == TimeStep::Kind::Pass) {
        if (contains(text, "morning")) {
            step = setting_time(settings.morning_time);
        } else if (contains(text, "afternoon")) {
            step = setting_time(settings.afternoon_time);
        } else if (contains(text, "evening") || contains(text, "tonight")) {
            step = setting_time(settings.evening_time);
        } else {
            // Reached when the text names no time at all, so a date alone still gets a time:
            // "tomorrow" is 09:00 with the initial settings.
            step = setting_time(settings.default_time);
        }
    }
    if (step.kind != TimeStep::Kind::Found)
        return std::nullopt;
    return step.value;
}

}  // namespace

std::optional<std::string> parse_natural_datetime(std::string_view text,
                                                  const DatePhraseSettings& settings,
                                                  const OffsetDateTime& now) {
    // "Today" is the date in the offset that `now` carries, not the UTC date, which can differ
    // around midnight.
    const local_days today = date::floor<date::days>(now.local);
    // The patterns and words are all in lower case, so without this "Tomorrow at 3PM" would not be
    // recognized.
    const std::string lowered = to_lower(text);
    auto day = find_date(lowered, settings, today);
    if (!day)
        return std::nullopt;
    auto time = find_time(lowered, settings);
    if (!time)
        return std::nullopt;

    // A time in a clock-change gap is refused here, whereas next_occurrence accepts one and moves
    // it forward.
    LocalResolution placed = resolve_local(LocalTime{*day} + *time);
    if (placed.kind == LocalResolution::Kind::Nonexistent)
        return std::nullopt;
    return format_rfc3339(placed.earliest);
}

}  // namespace zq
