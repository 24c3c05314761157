#include "util/numbers.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

namespace zq {

namespace {

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lower_word[i]) return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar: digits [. digits] [e [sign] digits], with at least
// one digit in the mantissa.
bool is_decimal_literal(std::string_view text) {
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == text.size();
}

}  // namespace

Result<double> parse_f64(std::string_view text) {
    if (text.empty()) return Error(kFloatEmpty);
    bool negative = false;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
        return sign * INFINITY;
    }
    if (equals_ignoring_ascii_case(body, "nan")) return std::copysign(NAN, sign);
    if (!is_decimal_literal(body)) return Error(kFloatInvalid);
    double value = 0.0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value,
                                        std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors; strtod (C locale)
        // gives infinity on overflow and zero or a subnormal on underflow.
        std::string copy(body);
        value = std::strtod(copy.c_str(), nullptr);
    } else if (error != std::errc() || end != body.data() + body.size()) {
        return Error(kFloatInvalid);
    }
    return sign * value;
}

std::string format_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest digits that read back as the same double come from the
    // scientific form ("-d.ddde+XX"); they are then laid out in plain notation.
    // (The fixed form writes the exact binary expansion of large numbers, so 1e23
    // would come out as 99999999999999991611392.)
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc()) return std::to_string(value);
    std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    std::string out;
    if (scientific.front() == '-') {
        out += '-';
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    // Digits before the decimal point: exponent + 1 (zero or less: a leading "0.").
    const long point = static_cast<long>(exponent) + 1;
    const long count = static_cast<long>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace zq
