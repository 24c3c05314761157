/*
 * Checks the arithmetic that macro text can contain, from parsing to printing. Expressions go
 * through eval_whole_numeric_expression, which must use up the full text, or
 * eval_numeric_expression, which also reports where it stopped; both read variables through a
 * lookup. Most results are compared as the text format_macro_number gives, so parser and formatter
 * are tested together. Error messages are compared word for word.
 */
#include "macro_lang/macro_numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace zq {
namespace {

// The returned lookup owns the map through its capture, so it stays valid after this call. Names
// must match exactly, case and leading % included; an unknown name gives nullopt.
MacroVariableLookup variables(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto found = values.find(std::string(name));
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

// %T and %H exist but hold no usable number: the leading space is enough to make %H refused.
const MacroVariableLookup kVariables = variables({{"%A", "4"}, {"%T", "text"}, {"%H", " 2"}});

TEST(MacroNumbers, EvaluatesWholeExpressions) {
    // Operators of equal rank group from the left: 10-2-3 is (10-2)-3 = 5, not 11. Dividing by
    // zero is no error and gives inf, -inf or NaN.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2+3", "5"},
        {"7/2", "3.5"},
        {"6/2", "3"},
        {"1/0", "inf"},
        {"-1/0", "-inf"},
        {"0/0", "NaN"},
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {" (\t2+ 3)* 4 \t\n", "20"},
        {"10-2-3", "5"},
        {"8/2/2", "2"},
        {"-%A*2", "-8"},
        {"%A+1", "5"},
        {"0.1+0.2", "0.30000000000000004"},
        {"1e20", "100000000000000000000"},
        {"0.0000001", "0.0000001"},
        {"inf", "inf"},
        {"2.5", "2.5"},
        {"-12", "-12"},
        {"((((1))))", "1"},
        {"2+ 3", "5"},
        {"2*\n3", "6"},
        {"1e23", "100000000000000000000000"},
        {"-1e23", "-100000000000000000000000"},
    };
    for (const auto& [text, expected] : cases) {
        auto value = eval_whole_numeric_expression(text, kVariables);
        ASSERT_TRUE(value.ok()) << text << ": " << value.error().message();
        EXPECT_EQ(format_macro_number(*value), expected) << text;
    }
}

TEST(MacroNumbers, ReportsExactErrors) {
    // The message depends on where parsing stopped: no number could begin, text was left over, or
    // a parenthesis was not closed. In (2 +3) the inner expression ends after 2, so the space
    // stands where the closing parenthesis is expected.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"- 3", "expected number or variable"},
        {"", "expected number or variable"},
        {"2+", "expected number or variable"},
        {"-(2)", "expected number or variable"},
        {"#DATE", "expected number or variable"},
        {"+3", "expected number or variable"},
        {"2 3", "invalid numeric expression"},
        {"2)", "invalid numeric expression"},
        // Whitespace is allowed only before a factor and at the end.
        {"2 + 3", "invalid numeric expression"},
        {"2 +3", "invalid numeric expression"},
        {"6 /2", "invalid numeric expression"},
        {"(2) * 4", "invalid numeric expression"},
        {"(2 )", "missing closing parenthesis"},
        {"(2 +3)", "missing closing parenthesis"},
        {"(2+3", "missing closing parenthesis"},
        {"%T+1", "\u201c%T\u201d is not numeric"},
        {"%NONE", "\u201c%NONE\u201d is not numeric"},
        {"%H", "\u201c%H\u201d is not numeric"},
        {"abc", "\u201cabc\u201d is not numeric"},
    };
    for (const auto& [text, message] : cases) {
        auto value = eval_whole_numeric_expression(text, kVariables);
        ASSERT_FALSE(value.ok()) << text;
        EXPECT_EQ(value.error().message(), message) << text;
    }
}

TEST(MacroNumbers, DeepNestingFailsInsteadOfExhaustingTheStack) {
    std::string deep = std::string(100'000, '(') + "1" + std::string(100'000, ')');
    EXPECT_EQ(eval_whole_numeric_expression(deep, kVariables).error().message(),
              "numeric expression is nested too deeply");
    std::string allowed = std::string(256, '(') + "1" + std::string(256, ')');
    EXPECT_EQ(*eval_whole_numeric_expression(allowed, kVariables), 1.0);
}

TEST(MacroNumbers, PrefixStopsBeforeLeftoverText) {
    // The end is an offset into the text: 2+3 fills offsets 0 to 2, so 3 points at the space
    // before apples.
    auto prefix = eval_numeric_expression("2+3 apples", kVariables);
    ASSERT_TRUE(prefix.ok());
    EXPECT_EQ(prefix->value, 5.0);
    EXPECT_EQ(prefix->end, 3u);
    // No whitespace before an operator: the expression ends after the first term.
    auto spaced = eval_numeric_expression("2 + 3", kVariables);
    ASSERT_TRUE(spaced.ok());
    EXPECT_EQ(spaced->value, 2.0);
    EXPECT_EQ(spaced->end, 1u);
}

TEST(MacroNumbers, FormatsNearIntegersWithoutFraction) {
    EXPECT_EQ(format_macro_number(3.0), "3");
    // Whole numbers go through the shortest writer, not their binary expansion.
    EXPECT_EQ(format_macro_number(1e23), "100000000000000000000000");
    EXPECT_EQ(format_macro_number(1e300), "1" + std::string(300, '0'));
    EXPECT_EQ(format_macro_number(-0.0), "-0");
    // A value this close to a whole number loses its fraction, while two representable steps above
    // 2.0, about 8.9e-16, are enough to keep it.
    EXPECT_EQ(format_macro_number(1e-20), "0");
    EXPECT_EQ(format_macro_number(2.0 + 4 * std::numeric_limits<double>::epsilon()),
              "2.000000000000001");
    EXPECT_EQ(format_macro_number(std::nan("")), "NaN");
}

TEST(MacroNumbers, CountsAreUnsignedDecimals) {
    EXPECT_EQ(parse_count("12"), 12u);
    EXPECT_EQ(parse_count("+7"), 7u);
    EXPECT_EQ(parse_count("0"), 0u);
    // This is 2^64 - 1, the largest 64-bit count; one more is refused below instead of wrapping
    // round to 0.
    EXPECT_EQ(parse_count("18446744073709551615"), 18446744073709551615u);
    for (std::string text : {"", "-2", "x", " 3", "1.5", "18446744073709551616"}) {
        EXPECT_FALSE(parse_count(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace zq
