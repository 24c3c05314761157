/*
 * Checks how a number becomes text under a column's settings: rounding to its decimals, grouping
 * digits, then placing label and negative mark. Small builders make columns that differ only in
 * the settings under test. Tables of cases cover ties, negative zero, custom separators and
 * infinite numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/view/number_format.hpp"

namespace zq {
namespace {

// Decimals are narrowed to eight bits, so callers must pass a value from 0 to 255.
ViewColumn column_with(int decimals, std::string decimal_separator = ".",
                       std::string thousands = "comma") {
    ViewColumn column;
    column.field = "numeric";
    column.category = "Hours";
    column.decimals = static_cast<std::uint8_t>(decimals);
    column.decimal_separator = std::move(decimal_separator);
    column.thousands_separator = std::move(thousands);
    return column;
}

ViewColumn labelled(std::string label, std::string negative) {
    ViewColumn column = column_with(2);
    column.number_label = std::move(label);
    column.negative_style = std::move(negative);
    return column;
}

TEST(FormatColumnNumber, DecimalsAndSeparators) {
    struct Case {
        ViewColumn column;
        double number;
        std::string expected;
    };
    // Rounding comes before grouping: 999.999 becomes 1000.00 and so gains a separator. The sign
    // survives rounding to zero, as -0.001 gives "-0.00". The words comma, dot, space and none
    // name thousands separators; an empty text also means no grouping, and other text, even "<>",
    // is inserted as it stands. Exact ties go to the even digit: 1234.5 gives 1,234 but 1235.5
    // gives 1,236.
    const Case cases[] = {
        {column_with(2), 1234567.891, "1,234,567.89"},
        {column_with(2), -0.0, "-0.00"},
        {column_with(2), -0.001, "-0.00"},
        {column_with(2), 0.0, "0.00"},
        {column_with(2), 999.999, "1,000.00"},
        {column_with(2), 123.0, "123.00"},
        {column_with(2), 1234.0, "1,234.00"},
        {column_with(2, ",", "dot"), 1234567.891, "1.234.567,89"},
        {column_with(2, ".", "space"), 1234567.891, "1 234 567.89"},
        {column_with(2, ".", "none"), 1234567.891, "1234567.89"},
        {column_with(2, ".", ""), 1234567.891, "1234567.89"},
        {column_with(2, ".", "'"), 1234567.891, "1'234'567.89"},
        {column_with(2, ".", "<>"), 1234567.0, "1<>234<>567.00"},
        {column_with(0), 1234.5, "1,234"},
        {column_with(0), 1235.5, "1,236"},
        {column_with(0), 2.5, "2"},
        {column_with(0), 3.5, "4"},
        {column_with(2), 0.125, "0.12"},
        {column_with(2), 0.375, "0.38"},
        // 2.675 is stored a little below the tie, so it rounds down.
        {column_with(2), 2.675, "2.67"},
        {column_with(3), 1.0005, "1.000"},
        {column_with(15), 0.1, "0.100000000000000"},
        {column_with(0), 100.0, "100"},
        {column_with(1), 1e21, "1,000,000,000,000,000,000,000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_column_number(c.column, c.number), c.expected)
            << c.number << " with " << int(c.column.decimals) << " decimals";
    }
}

TEST(FormatColumnNumber, LabelsAndNegativeStyles) {
    struct Case {
        std::string label;
        std::string negative;
        double number;
        std::string expected;
    };
    // A lone currency sign goes directly before the digits, while other labels, "US$" among them,
    // follow after a space. The negative mark goes outside the label, as in "-$1,234.50" and "5.00
    // km-". An unknown style such as "sideways" acts like minus. The style follows the sign bit,
    // so -0.0 with trailing gives "0.00-".
    const Case cases[] = {
        {"$", "parentheses", -5.0, "($5.00)"},
        {"$", "parentheses", 5.0, "$5.00"},
        {"$", "minus", 1234.5, "$1,234.50"},
        {"$", "minus", -1234.5, "-$1,234.50"},
        {"\u20AC", "trailing", -1.0, "\u20AC1.00-"},
        {"\u00A3", "minus", 2.0, "\u00A32.00"},
        {"\u00A5", "minus", 2.0, "\u00A52.00"},
        {"km", "trailing", -5.0, "5.00 km-"},
        {"km", "parentheses", -5.0, "(5.00 km)"},
        {"km", "minus", 1234.5, "1,234.50 km"},
        {"US$", "minus", 5.0, "5.00 US$"},
        {"", "trailing", -0.0, "0.00-"},
        {"", "parentheses", -0.004, "(0.00)"},
        {"", "sideways", -5.0, "-5.00"},
        {"", "trailing", 5.0, "5.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_column_number(labelled(c.label, c.negative), c.number), c.expected)
            << c.label << " " << c.negative;
    }
}

TEST(FormatColumnNumber, NonFiniteNumbers) {
    // Infinity skips decimals and grouping but still takes the label and the sign.
    EXPECT_EQ(format_column_number(labelled("$", "minus"), INFINITY), "$inf");
    EXPECT_EQ(format_column_number(labelled("$", "minus"), -INFINITY), "-$inf");
    EXPECT_EQ(format_column_number(column_with(2), std::numeric_limits<double>::quiet_NaN()),
              "NaN");
}

}  // namespace
}  // namespace zq
