/*
 * Walks one position through the text from left to right; read_field advances it past each number,
 * and the checks run in reading order, so the first fault met decides the error.
 */
#include "date/time_of_day.hpp"

#include <cstddef>

#include "util/rfc3339.hpp"

namespace zq {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One or two ASCII digits at `pos`, advancing past them.
Result<int> read_field(std::string_view text, std::size_t& pos) {
    if (pos >= text.size())
        return Error(kDateTooShort);
    if (!is_digit(text[pos]))
        return Error(kDateInvalid);
    int value = text[pos++] - '0';
    // A third digit stays unread: "123:00" gives 12 here and then fails at the colon check.
    if (pos < text.size() && is_digit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    return value;
}

}  // namespace

Result<std::chrono::minutes> parse_time_of_day(std::string_view text) {
    std::size_t pos = 0;
    ZQ_TRY(int hours, read_field(text, pos));
    if (hours > 23)
        return Error(kDateOutOfRange);
    if (pos >= text.size())
        return Error(kDateTooShort);
    if (text[pos] != ':')
        return Error(kDateInvalid);
    ++pos;
    ZQ_TRY(int minutes, read_field(text, pos));
    if (minutes > 59)
        return Error(kDateOutOfRange);
    if (pos != text.size())
        return Error(kDateTrailing);
    // "7:05" gives 7 * 60 + 5 = 425.
    return std::chrono::minutes{hours * 60 + minutes};
}

}  // namespace zq
