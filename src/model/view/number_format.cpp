/*
 * Builds the text of a number from the inside out: digits without a sign, then grouping and
 * decimals, then the label, and the sign last. The sign is dropped at the start and taken again
 * from the original number at the end, which lets the negative style enclose a currency sign as in
 * ($5.00).
 */
#include "model/view/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace zq {

namespace {

// The absolute value in fixed-point notation with exactly `decimals` digits
// after a full stop. std::to_chars rounds on the exact binary value with ties
// to even, which is the rounding columns promise.
std::string fixed_absolute(double number, int decimals) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return "inf";
    // The largest double has 309 integer digits; decimals are at most 255.
    std::array<char, 600> buffer;
    // The longest result is 309 + 1 + 255 = 565 characters, which fits the buffer.
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(number), std::chars_format::fixed, decimals);
    if (error != std::errc()) return "NaN";
    return std::string(buffer.data(), end);
}

// A word not listed here is used as the separator itself. The result may point into the argument,
// so that string must outlive it.
std::string_view thousands_text(const std::string& word) {
    if (word == "comma") return ",";
    if (word == "dot") return ".";
    if (word == "space") return " ";
    if (word == "none" || word.empty()) return {};
    return word;
}

std::string group_thousands(std::string_view digits, std::string_view separator) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 gets one
        // before index 1 (six left) and index 4 (three left). NaN and inf have three characters
        // and stay whole.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

bool is_currency_sign(const std::string& label) {
    return label == "$" || label == "\u00A3" || label == "\u00A5" || label == "\u20AC";
}

}  // namespace

std::string format_column_number(const ViewColumn& column, double number) {
    std::string fixed = fixed_absolute(number, column.decimals);
    std::string_view fixed_view = fixed;
    // With zero decimals there is no full stop; the whole text is then the integer part.
    auto point = fixed_view.find('.');
    std::string_view integer_digits = fixed_view.substr(0, point);

    std::string text = group_thousands(integer_digits, thousands_text(column.thousands_separator));
    if (point != std::string_view::npos && point + 1 < fixed_view.size()) {
        text += column.decimal_separator;
        text += fixed_view.substr(point + 1);
    }

    if (is_currency_sign(column.number_label)) {
        text.insert(0, column.number_label);
    } else if (!column.number_label.empty()) {
        text += ' ';
        text += column.number_label;
    }

    // The sign bit is tested, not the rounded digits, so -0.001 with two decimals shows as -0.00.
    if (!std::signbit(number)) return text;
    if (column.negative_style == "trailing") return text + "-";
    if (column.negative_style == "parentheses") return "(" + text + ")";
    return "-" + text;
}

}  // namespace zq
