#include "db/import/ical_values.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "util/local_time.hpp"
#include "util/numbers.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The character that an escaped one stands for, or '\0' when the pair is not an
// escape and stays as written.
char unescaped(char next) {
    switch (next) {
        case 'n':
        case 'N':
            return '\n';
        case ',':
        case ';':
        case '\\':
            return next;
        default:
            return '\0';
    }
}

// The caller guarantees that start + count lies within the text. Signs and blanks are refused, and
// `out` keeps its old value on failure.
bool read_digits(std::string_view text, std::size_t start, std::size_t count, int& out) {
    int value = 0;
    for (std::size_t i = start; i < start + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// The wall-clock time of eight date digits and, when `with_time`, "T" and six
// time digits; none when a field is out of range. The years are those the
// stored form can hold (the same as the RFC 3339 reader's).
std::optional<LocalTime> read_basic_form(std::string_view text, bool with_time) {
    // The hour stays 9 when no time is read, which places a bare date at 09:00.
    int year = 0, month = 0, day = 0, hour = 9, minute = 0, second = 0;
    if (!read_digits(text, 0, 4, year) || !read_digits(text, 4, 2, month) ||
        !read_digits(text, 6, 2, day)) {
        return std::nullopt;
    }
    if (with_time) {
        if (text[8] != 'T' || !read_digits(text, 9, 2, hour) || !read_digits(text, 11, 2, minute) ||
            !read_digits(text, 13, 2, second)) {
            return std::nullopt;
        }
    }
    date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                             date::day{static_cast<unsigned>(day)}};
    // The digits alone do not make a date: 20230229 is refused here because 2023 has no 29
    // February, and so is a time with second 60.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    using namespace std::chrono;
    return LocalTime{date::local_days{ymd}.time_since_epoch()} + hours{hour} + minutes{minute} +
           seconds{second};
}

// A wall-clock time placed in the local zone only when it names one instant.
std::optional<std::string> in_local_zone(LocalTime wall) {
    LocalResolution resolution = resolve_local(wall);
    if (resolution.kind != LocalResolution::Kind::Unique) return std::nullopt;
    return format_rfc3339(resolution.earliest);
}

// The instant in the local zone; none when its local date leaves the years a
// stored text can hold.
std::optional<std::string> in_local_spelling(const OffsetDateTime& time) {
    auto text = format_local_rfc3339(time);
    if (!text) return std::nullopt;
    return std::move(*text);
}

// What follows `key` in the first part that starts with it.
std::optional<std::string_view> rule_part(std::string_view rule, std::string_view key) {
    std::size_t start = 0;
    // After the last part, start becomes size + 1 and ends the loop. In "FREQ=DAILY;INTERVAL=2",
    // 21 characters long, the parts start at 0 and 11, and the next start is 22.
    while (start <= rule.size()) {
        std::size_t end = rule.find(';', start);
        if (end == std::string_view::npos) end = rule.size();
        std::string_view part = rule.substr(start, end - start);
        if (part.starts_with(key)) return part.substr(key.size());
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::string ics_unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A lone backslash at the very end has no partner and is copied as it is.
        if (c == '\\' && i + 1 < text.size()) {
            if (char replacement = unescaped(text[i + 1]); replacement != '\0') {
                out += replacement;
            } else {
                out += c;
                out += text[i + 1];
            }
            // Both characters of the pair are consumed, so the second of two backslashes cannot
            // begin another escape: two backslashes and an n give one backslash and an n, not a
            // line feed.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> split_ics_categories(std::string_view raw) {
    std::vector<std::string> names;
    std::size_t piece_start = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            ++i;  // the escaped character belongs to the piece, a comma included
        } else if (raw[i] == ',') {
            // Cutting comes before unescaping, since an unescaped comma could no longer be told
            // from a separator: "Home\, Garden,Work" gives "Home, Garden" and "Work".
            names.push_back(ics_unescape(raw.substr(piece_start, i - piece_start)));
            piece_start = i + 1;
        }
    }
    // The last piece has no comma after it and is added even when empty, so an empty value gives
    // one empty name.
    names.push_back(ics_unescape(raw.substr(piece_start)));
    return names;
}

std::optional<std::string> parse_ics_datetime(std::string_view text) {
    // Times with an offset or "Z" are stored as the same instant in local time,
    // so they show the hour the calendar meant and compare with local texts.
    if (auto stored = parse_rfc3339(text)) return in_local_spelling(*stored);
    if (text.size() == 16 && text[15] == 'Z') {
        if (auto wall = read_basic_form(text, true))
            return in_local_spelling(OffsetDateTime{*wall});
        return std::nullopt;
    }
    if (text.size() == 15) {
        if (auto wall = read_basic_form(text, true)) return in_local_zone(*wall);
        return std::nullopt;
    }
    if (text.size() == 8) {
        if (auto wall = read_basic_form(text, false)) return in_local_zone(*wall);
    }
    return std::nullopt;
}

std::string rrule_to_recurrence(std::string_view rule) {
    // Kept in a named string because the views returned by rule_part point into it.
    const std::string upper = to_upper(rule);
    const std::optional<std::string_view> frequency = rule_part(upper, "FREQ=");
    std::uint32_t interval = 1;
    if (auto interval_text = rule_part(upper, "INTERVAL=")) {
        // A missing or unreadable interval leaves 1, the plain form of the frequency.
        if (auto value = parse_integer<std::uint32_t>(*interval_text)) interval = *value;
    }
    // Tested before the frequency words, since a FREQ=WEEKLY rule with these days would otherwise
    // come out as "weekly".
    if (upper.find("BYDAY=MO,TU,WE,TH,FR") != std::string::npos) return "weekdays";
    if (!frequency) return "";

    struct FrequencyWords {
        std::string_view frequency;
        std::string_view word;
        std::string_view unit;
    };
    static constexpr FrequencyWords kWords[] = {
        {"DAILY", "daily", "days"},
        {"WEEKLY", "weekly", "weeks"},
        {"MONTHLY", "monthly", "months"},
        {"YEARLY", "yearly", "years"},
    };
    for (const auto& words : kWords) {
        // The whole word has to match. "FREQ=WEEKLY;INTERVAL=2" gives "every 2 weeks", while a
        // frequency missing from the table, such as HOURLY, falls through to the empty text.
        if (*frequency != words.frequency) continue;
        if (interval == 1) return std::string(words.word);
        return fmt::format("every {} {}", interval, words.unit);
    }
    return "";
}

}  // namespace zq
