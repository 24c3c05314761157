#include "date/time_of_day.hpp"

#include <cstddef>

namespace zq {

namespace {

constexpr const char* kTooShort = "premature end of input";
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kTrailing = "trailing input";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One or two ASCII digits at `pos`, advancing past them.
Result<int> read_field(std::string_view text, std::size_t& pos) {
    if (pos >= text.size())
        return Error(kTooShort);
    if (!is_digit(text[pos]))
        return Error(kInvalid);
    int value = text[pos++] - '0';
    if (pos < text.size() && is_digit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    return value;
}

}  // namespace

Result<std::chrono::minutes> parse_time_of_day(std::string_view text) {
    std::size_t pos = 0;
    ZQ_TRY(int hours, read_field(text, pos));
    if (hours > 23)
        return Error(kOutOfRange);
    if (pos >= text.size())
        return Error(kTooShort);
    if (text[pos] != ':')
        return Error(kInvalid);
    ++pos;
    ZQ_TRY(int minutes, read_field(text, pos));
    if (minutes > 59)
        return Error(kOutOfRange);
    if (pos != text.size())
        return Error(kTrailing);
    return std::chrono::minutes{hours * 60 + minutes};
}

}  // namespace zq
