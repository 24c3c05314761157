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
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

}  // namespace zq
