#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace zq {

inline constexpr const char* kIntegerEmpty = "cannot parse integer from empty string";
inline constexpr const char* kIntegerInvalidDigit = "invalid digit found in string";
inline constexpr const char* kIntegerTooLarge = "number too large to fit in target type";
inline constexpr const char* kIntegerTooSmall = "number too small to fit in target type";
inline constexpr const char* kFloatEmpty = "cannot parse float from empty string";
inline constexpr const char* kFloatInvalid = "invalid float literal";

// Reads a decimal integer: an optional "+" (or "-" for signed types) and ASCII digits.
template <std::integral T>
Result<T> parse_integer(std::string_view text) {
    if (text.empty()) return Error(kIntegerEmpty);
    bool negative = false;
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    } else if (digits.front() == '-' && std::numeric_limits<T>::is_signed) {
        negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return Error(kIntegerInvalidDigit);
    for (char c : digits) {
        if (c < '0' || c > '9') return Error(kIntegerInvalidDigit);
    }
    // Accumulate towards the sign so the most negative value reads too.
    T value = 0;
    for (char c : digits) {
        T digit = static_cast<T>(c - '0');
        if (negative) {
            if (value < (std::numeric_limits<T>::min() + digit) / 10) return Error(kIntegerTooSmall);
            value = static_cast<T>(value * 10 - digit);
        } else {
            if (value > (std::numeric_limits<T>::max() - digit) / 10) return Error(kIntegerTooLarge);
            value = static_cast<T>(value * 10 + digit);
        }
    }
    return value;
}

inline Result<std::int64_t> parse_i64(std::string_view text) { return parse_integer<std::int64_t>(text); }

// Reads a decimal float: optional sign, digits with an optional fraction and
// exponent, or inf/infinity/nan in any case. Overflow gives infinity, underflow zero.
Result<double> parse_f64(std::string_view text);

// The shortest digits that read back as the same double, in plain notation
// (1e23 is 1 and 23 zeros); "-0" for negative zero, "NaN", "inf" and "-inf" for the non-finite
// values.
std::string format_double(double value);

}  // namespace zq
