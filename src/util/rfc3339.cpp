/*
 * Converts date-times between text and a clock reading paired with its offset from UTC. Formatting
 * splits the reading into a calendar day and a time of day, then writes the fields left to right
 * into a stack buffer. Parsing moves one cursor over the text, returns at the first failure, and
 * builds the reading only after the whole text has been consumed. In both directions the offset
 * travels beside the clock fields and is not added to them; only the stored form first moves the
 * instant into the local zone.
 */
#include "util/rfc3339.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace zq {

using namespace std::chrono;
using Nanoseconds = std::chrono::nanoseconds;

namespace {

// Writes `value` (below 10^width) as exactly `width` decimal digits.
char* put_digits(char* out, std::uint64_t value, int width) {
    // Fills from the right, since the remainder gives the lowest digit first; unused places become
    // zeros, so 7 in width 2 is "07". A larger value would silently lose its high digits.
    for (int index = width - 1; index >= 0; --index) {
        out[index] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace

std::string format_rfc3339(const OffsetDateTime& time) {
    // Rounds down, not toward zero, so the time of day is never negative: one second before the
    // epoch is 1969-12-31 plus 23:59:59.
    auto day_point = date::floor<date::days>(time.local);
    date::year_month_day ymd{day_point};
    date::hh_mm_ss<TimeTick> clock{time.local - day_point};
    const int year = static_cast<int>(ymd.year());
    auto fraction = std::chrono::duration_cast<Nanoseconds>(clock.subseconds()).count();
    auto offset_minutes = duration_cast<minutes>(time.offset).count();
    // The sign is taken after the cut to whole minutes and before the value is made positive: -330
    // gives '-' and 05:30, while an offset of -30 seconds has become 0 and prints as +00:00.
    const char sign = offset_minutes < 0 ? '-' : '+';
    if (offset_minutes < 0) offset_minutes = -offset_minutes;
    // The buffer path needs non-negative values that fit their width. The widths given to fmt are
    // minimums, so the year 12345 keeps all five digits there.
    if (year < 0 || year > 9999 || offset_minutes / 60 > 99) {
        // Outside what four year digits and two hour digits hold.
        std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year,
                                       static_cast<unsigned>(ymd.month()),
                                       static_cast<unsigned>(ymd.day()), clock.hours().count(),
                                       clock.minutes().count(), clock.seconds().count());
        if (fraction % 1000000 == 0) {
            if (fraction != 0) text += fmt::format(".{:03}", fraction / 1000000);
        } else if (fraction % 1000 == 0) {
            text += fmt::format(".{:06}", fraction / 1000);
        } else {
            text += fmt::format(".{:09}", fraction);
        }
        text += fmt::format("{}{:02}:{:02}", sign, offset_minutes / 60, offset_minutes % 60);
        return text;
    }
    // "YYYY-MM-DDTHH:MM:SS", the fewest of 3, 6 or 9 fraction digits that
    // show the fraction exactly (none for zero), then "+HH:MM".
    char buffer[40];
    // The longest text is 19 characters, a point with 9 digits and a 6-character offset: 35 in
    // all, within the buffer.
    char* out = put_digits(buffer, static_cast<std::uint64_t>(year), 4);
    *out++ = '-';
    out = put_digits(out, static_cast<unsigned>(ymd.month()), 2);
    *out++ = '-';
    out = put_digits(out, static_cast<unsigned>(ymd.day()), 2);
    *out++ = 'T';
    out = put_digits(out, static_cast<std::uint64_t>(clock.hours().count()), 2);
    *out++ = ':';
    out = put_digits(out, static_cast<std::uint64_t>(clock.minutes().count()), 2);
    *out++ = ':';
    out = put_digits(out, static_cast<std::uint64_t>(clock.seconds().count()), 2);
    if (fraction != 0) {
        *out++ = '.';
        // 250000000 ns is whole milliseconds and gives ".250"; 250100000 ns is not, but is whole
        // microseconds, and gives ".250100".
        if (fraction % 1000000 == 0) {
            out = put_digits(out, static_cast<std::uint64_t>(fraction / 1000000), 3);
        } else if (fraction % 1000 == 0) {
            out = put_digits(out, static_cast<std::uint64_t>(fraction / 1000), 6);
        } else {
            out = put_digits(out, static_cast<std::uint64_t>(fraction), 9);
        }
    }
    *out++ = sign;
    out = put_digits(out, static_cast<std::uint64_t>(offset_minutes / 60), 2);
    *out++ = ':';
    out = put_digits(out, static_cast<std::uint64_t>(offset_minutes % 60), 2);
    return std::string(buffer, out);
}

namespace {

// Reads the text left to right the way the date library's RFC 3339 parser does,
// with its messages: a field or separator missing at the end is "premature end
// of input", a wrong character "input contains invalid characters", a field
// outside its range "input is out of range", and text after a complete
// date-time "trailing input".
class Reader {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly `count` ASCII digits.
    Status digits(std::size_t count, int& out) {
        // Length is checked before content: "20x" read as four digits is too short, not invalid.
        // The subtraction cannot wrap while the cursor stays within the text.
        if (text_.size() - pos_ < count) return Error(kDateTooShort);
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            char c = text_[pos_ + i];
            if (c < '0' || c > '9') return Error(kDateInvalid);
            value = value * 10 + (c - '0');
        }
        // The cursor and the result change only once all the digits have been accepted.
        pos_ += count;
        out = value;
        return success();
    }
    // A field of `count` digits that must lie in [low, high].
    Status field(std::size_t count, int low, int high, int& out) {
        ZQ_TRY_STATUS(digits(count, out));
        if (out < low || out > high) return Error(kDateOutOfRange);
        return success();
    }
    Status literal(char c) {
        if (at_end()) return Error(kDateTooShort);
        if (text_[pos_] != c) return Error(kDateInvalid);
        ++pos_;
        return success();
    }
    // The end reads as NUL, which matches no expected character; callers use at_end() to tell a
    // short text from a wrong character.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // Has no bounds check: call it only after peek() or at_end() has shown a character here.
    void advance() { ++pos_; }
    bool at_end() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<OffsetDateTime> parse_rfc3339(std::string_view text) {
    Reader reader(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ZQ_TRY_STATUS(reader.digits(4, year));
    ZQ_TRY_STATUS(reader.literal('-'));
    ZQ_TRY_STATUS(reader.field(2, 1, 12, month));
    ZQ_TRY_STATUS(reader.literal('-'));
    ZQ_TRY_STATUS(reader.field(2, 1, 31, day));
    if (reader.at_end()) return Error(kDateTooShort);
    char separator = reader.peek();
    if (separator != 'T' && separator != 't' && separator != ' ') return Error(kDateInvalid);
    reader.advance();
    ZQ_TRY_STATUS(reader.field(2, 0, 23, hour));
    ZQ_TRY_STATUS(reader.literal(':'));
    ZQ_TRY_STATUS(reader.field(2, 0, 59, minute));
    ZQ_TRY_STATUS(reader.literal(':'));
    // 60 is a leap second, which the clock cannot hold; it is refused below.
    ZQ_TRY_STATUS(reader.field(2, 0, 60, second));
    std::int64_t fraction_ns = 0;
    if (reader.peek() == '.') {
        reader.advance();
        if (reader.at_end()) return Error(kDateTooShort);
        if (!is_digit(reader.peek())) return Error(kDateInvalid);
        int digit_count = 0;
        while (is_digit(reader.peek())) {
            // Digits after the ninth are consumed but not added, so a long fraction cannot
            // overflow the sum.
            if (digit_count < 9) fraction_ns = fraction_ns * 10 + (reader.peek() - '0');
            ++digit_count;
            reader.advance();
        }
        // Scales to nanoseconds: ".5" reads as 5 and gains eight zeros, giving 500000000.
        for (int i = digit_count; i < 9; ++i) fraction_ns *= 10;
    }
    int offset_seconds = 0;
    if (reader.peek() == 'Z' || reader.peek() == 'z') {
        reader.advance();
    } else {
        if (reader.at_end()) return Error(kDateTooShort);
        char sign = reader.peek();
        if (sign != '+' && sign != '-') return Error(kDateInvalid);
        reader.advance();
        int offset_hours = 0, offset_minutes = 0;
        ZQ_TRY_STATUS(reader.digits(2, offset_hours));
        ZQ_TRY_STATUS(reader.literal(':'));
        ZQ_TRY_STATUS(reader.field(2, 0, 59, offset_minutes));
        // Checked after the minutes, so "+24x00" reports an invalid character rather than a range
        // error.
        if (offset_hours > 23) return Error(kDateOutOfRange);
        // "-05:30" gives (5 * 60 + 30) * 60 * -1 = -19800.
        offset_seconds = (offset_hours * 60 + offset_minutes) * 60 * (sign == '-' ? -1 : 1);
    }
    if (!reader.at_end()) return Error(kDateTrailing);
    date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                             date::day{static_cast<unsigned>(day)}};
    // The day was only held to 31 so far; this refuses 2023-02-29 and accepts 2024-02-29. Coming
    // after the trailing check, it lets extra text be reported first.
    if (!ymd.ok() || second > 59) return Error(kDateOutOfRange);
    // Digits beyond the clock's microseconds are dropped.
    LocalTime local = LocalTime{date::local_days{ymd}.time_since_epoch()} + hours{hour} +
                      minutes{minute} + seconds{second} +
                      std::chrono::duration_cast<TimeTick>(Nanoseconds{fraction_ns});
    return OffsetDateTime{local, seconds{offset_seconds}};
}

Result<std::string> format_local_rfc3339(const OffsetDateTime& time) {
    const OffsetDateTime local = to_local(time.instant());
    // The year is taken after the conversion, because the zone shift can carry an instant near New
    // Year into another year.
    const int year =
        static_cast<int>(date::year_month_day{date::floor<date::days>(local.local)}.year());
    if (year < kFirstStoredYear || year > kLastStoredYear) return Error(kDateOutOfRange);
    return format_rfc3339(local);
}

std::string now_rfc3339() { return format_rfc3339(local_now()); }

}  // namespace zq
