#include "util/rfc3339.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace zq {

using namespace std::chrono;
using Nanoseconds = std::chrono::nanoseconds;

namespace {

// Writes `value` (below 10^width) as exactly `width` decimal digits.
char* put_digits(char* out, std::uint64_t value, int width) {
    for (int index = width - 1; index >= 0; --index) {
        out[index] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace

std::string format_rfc3339(const OffsetDateTime& time) {
    auto day_point = date::floor<date::days>(time.local);
    date::year_month_day ymd{day_point};
    date::hh_mm_ss<TimeTick> clock{time.local - day_point};
    const int year = static_cast<int>(ymd.year());
    auto fraction = std::chrono::duration_cast<Nanoseconds>(clock.subseconds()).count();
    auto offset_minutes = duration_cast<minutes>(time.offset).count();
    const char sign = offset_minutes < 0 ? '-' : '+';
    if (offset_minutes < 0) offset_minutes = -offset_minutes;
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

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool digits(std::size_t count, int& out) {
        if (pos_ + count > text_.size()) return false;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            char c = text_[pos_ + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        out = value;
        return true;
    }
    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void advance() { ++pos_; }
    bool at_end() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Result<OffsetDateTime> parse_rfc3339(std::string_view text) {
    auto invalid = [&] { return Error::format("invalid RFC 3339 date-time {}", std::string(text)); };
    Reader reader(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!reader.digits(4, year) || !reader.literal('-') || !reader.digits(2, month) ||
        !reader.literal('-') || !reader.digits(2, day)) {
        return invalid();
    }
    char separator = reader.peek();
    if (separator != 'T' && separator != 't' && separator != ' ') return invalid();
    reader.advance();
    if (!reader.digits(2, hour) || !reader.literal(':') || !reader.digits(2, minute) ||
        !reader.literal(':') || !reader.digits(2, second)) {
        return invalid();
    }
    std::int64_t fraction_ns = 0;
    if (reader.literal('.')) {
        int digit_count = 0;
        while (reader.peek() >= '0' && reader.peek() <= '9') {
            if (digit_count < 9) fraction_ns = fraction_ns * 10 + (reader.peek() - '0');
            ++digit_count;
            reader.advance();
        }
        if (digit_count == 0) return invalid();
        for (int i = digit_count; i < 9; ++i) fraction_ns *= 10;
    }
    int offset_seconds = 0;
    if (reader.literal('Z') || reader.literal('z')) {
        offset_seconds = 0;
    } else {
        char sign = reader.peek();
        if (sign != '+' && sign != '-') return invalid();
        reader.advance();
        int offset_hours = 0, offset_minutes = 0;
        if (!reader.digits(2, offset_hours) || !reader.literal(':') ||
            !reader.digits(2, offset_minutes) || offset_hours > 23 || offset_minutes > 59) {
            return invalid();
        }
        offset_seconds = (offset_hours * 60 + offset_minutes) * 60 * (sign == '-' ? -1 : 1);
    }
    if (!reader.at_end()) return invalid();
    date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                             date::day{static_cast<unsigned>(day)}};
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return invalid();
    // Digits beyond the clock's microseconds are dropped.
    LocalTime local = LocalTime{date::local_days{ymd}.time_since_epoch()} + hours{hour} +
                      minutes{minute} + seconds{second} +
                      std::chrono::duration_cast<TimeTick>(Nanoseconds{fraction_ns});
    return OffsetDateTime{local, seconds{offset_seconds}};
}

std::string now_rfc3339() { return format_rfc3339(local_now()); }

}  // namespace zq
