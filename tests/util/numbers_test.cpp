/*
 * Checks reading numbers from text and writing doubles back as text. Parsers return either a value
 * or an error whose message is one of a few constants. A number out of range is an error for
 * integers, but becomes infinity or zero for floats. Doubles are written without an exponent, in
 * the fewest digits that still read back as the same value, and the two directions are finally run
 * against each other.
 */
#include "util/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zq {
namespace {

TEST(ParseInteger, ReadsAndRejectsLikeTheStandardConversion) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
        const char* error;
    };
    // The lowest value has a magnitude one above the highest, so reading the digits as a positive
    // number and negating it at the end would overflow on a valid input.
    const Case cases[] = {
        {"42", 42, nullptr},
        {"+7", 7, nullptr},
        {"-9223372036854775808", INT64_MIN, nullptr},
        {"9223372036854775807", INT64_MAX, nullptr},
        {"", std::nullopt, kIntegerEmpty},
        {"-", std::nullopt, kIntegerInvalidDigit},
        {" 1", std::nullopt, kIntegerInvalidDigit},
        {"1.0", std::nullopt, kIntegerInvalidDigit},
        {"9223372036854775808", std::nullopt, kIntegerTooLarge},
        {"-9223372036854775809", std::nullopt, kIntegerTooSmall},
    };
    for (const auto& c : cases) {
        auto result = parse_i64(c.text);
        // A row without a value expects an error, and only then is its message read; the rows with
        // a value leave it null.
        if (c.value) {
            ASSERT_TRUE(result.ok()) << c.text;
            EXPECT_EQ(*result, *c.value) << c.text;
        } else {
            ASSERT_FALSE(result.ok()) << c.text;
            EXPECT_EQ(result.error().message(), c.error) << c.text;
        }
    }
    // For an unsigned type the minus sign is itself the invalid digit, so "-1" is not reported as
    // too small.
    EXPECT_EQ(parse_integer<std::uint32_t>("-1").error().message(), kIntegerInvalidDigit);
    // One above the 255 that eight bits hold: the limit follows the requested type.
    EXPECT_EQ(parse_integer<std::uint8_t>("256").error().message(), kIntegerTooLarge);
}

// Digits may be missing on one side of the point but not on both, so "." fails while ".5" and "5."
// pass.
TEST(ParseFloat, AcceptsTheDecimalGrammarAndSpecialWords) {
    EXPECT_EQ(*parse_f64("+1.5"), 1.5);
    EXPECT_EQ(*parse_f64(".5"), 0.5);
    EXPECT_EQ(*parse_f64("5."), 5.0);
    EXPECT_EQ(*parse_f64("-2e3"), -2000.0);
    // Beyond the largest double, about 1.8e308, the result is infinity; below the smallest, about
    // 5e-324, it is zero.
    EXPECT_TRUE(std::isinf(*parse_f64("1e400")));
    EXPECT_EQ(*parse_f64("1e-400"), 0.0);
    EXPECT_TRUE(std::isinf(*parse_f64("-Infinity")));
    EXPECT_TRUE(std::isnan(*parse_f64("NaN")));
    EXPECT_EQ(parse_f64("").error().message(), kFloatEmpty);
    // The C function strtod would skip the blank in " 1" and can accept "nan(1)", so handing the
    // text straight to it would be too lenient.
    for (const char* bad : {"nan(1)", "1e", "abc", " 1", "1,5", "+", "."}) {
        EXPECT_EQ(parse_f64(bad).error().message(), kFloatInvalid) << bad;
    }
}

TEST(FormatDouble, WritesShortestPlainText) {
    EXPECT_EQ(format_double(1.0), "1");
    EXPECT_EQ(format_double(0.1), "0.1");
    // The sign of a negative zero is kept, although it compares equal to zero.
    EXPECT_EQ(format_double(-0.0), "-0");
    EXPECT_EQ(format_double(1e21), "1000000000000000000000");
    EXPECT_EQ(format_double(1.5e-7), "0.00000015");
    EXPECT_EQ(format_double(NAN), "NaN");
    EXPECT_EQ(format_double(-INFINITY), "-inf");
    // Shortest digits, not the binary expansion, also for large whole numbers.
    EXPECT_EQ(format_double(1e23), "100000000000000000000000");
    EXPECT_EQ(format_double(-1e300), "-1" + std::string(300, '0'));
    // Doubles of this size lie 16 apart, so the literal is stored as the neighbour that ends in
    // 680.
    EXPECT_EQ(format_double(123456789012345678.0), "123456789012345680");
    EXPECT_EQ(format_double(1234.5), "1234.5");
    EXPECT_EQ(format_double(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(format_double(5e-324), "0." + std::string(323, '0') + "5");
    // The values are compared exactly, without a tolerance, and include the largest double and the
    // smallest one above zero. NaN could not be checked this way, as it is not equal to itself.
    for (double value : {1e23, 1e300, 123456789012345678.0, 5e-324, 1.7976931348623157e308,
                         -2.2250738585072014e-308, 0.1 + 0.2}) {
        EXPECT_EQ(*parse_f64(format_double(value)), value) << format_double(value);
    }
}

}  // namespace
}  // namespace zq
