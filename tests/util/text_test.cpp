/*
 * Pins the exact results of the text helpers: trimming, case mapping, ASCII-only comparison,
 * quoting and error reports. Inputs mix Unicode characters with bytes that are not valid UTF-8,
 * which must pass through unchanged. The tests share no state.
 */
#include <gtest/gtest.h>

#include "util/error.hpp"
#include "util/quoted.hpp"
#include "util/unicode.hpp"

namespace zq {
namespace {

TEST(Trim, StripsTheWholeWhiteSpaceSet) {
    EXPECT_EQ(trim("\u00A0\u3000 a b\t\u2029"), "a b");
    EXPECT_EQ(trim("\u200Bx"), "\u200Bx");  // zero-width space is not White_Space
    EXPECT_EQ(trim("   "), "");
    // The lone 0xFF byte is not valid UTF-8; it stays while the space after it goes.
    EXPECT_EQ(trim("\xff "), "\xff");
}

TEST(CaseMapping, UsesFullMappingsAndFinalSigma) {
    EXPECT_EQ(to_lower("\u0130"), "i\u0307");
    EXPECT_EQ(to_upper("stra\u00DFe"), "STRASSE");
    // The last sigma ends a word and becomes the final form U+03C2; in the next case a letter
    // follows it, so it becomes U+03C3.
    EXPECT_EQ(to_lower("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");
    EXPECT_EQ(to_lower("\u03A3A"), "\u03C3a");
    EXPECT_EQ(to_lower("A\u03A3 B"), "a\u03C2 b");
    EXPECT_EQ(to_lower("\u00C9T\xff"), "\u00E9t\xff");
}

TEST(Nocase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(nocase_equal("Hours", "HOURS"));
    EXPECT_FALSE(nocase_equal("\u00C9t\u00E9", "\u00E9t\u00E9"));
    // Raw bytes would put "B" (0x42) before "a" (0x61); folding reverses that.
    EXPECT_LT(nocase_compare("apple", "Banana"), 0);
    EXPECT_LT(nocase_compare("ab", "ABC"), 0);
    EXPECT_EQ(nocase_compare("ABC", "abc"), 0);
}

TEST(Quoted, EscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(quoted_form(""), "\"\"");
    EXPECT_EQ(quoted_form(" numeric"), "\" numeric\"");
    EXPECT_EQ(quoted_form("a\"b\\c\n\t\r"), "\"a\\\"b\\\\c\\n\\t\\r\"");
    // The explicit length of 2 keeps the leading NUL, which would otherwise end the string at
    // once.
    EXPECT_EQ(quoted_form(std::string("\0\x1b", 2)), "\"\\0\\u{1b}\"");
    EXPECT_EQ(quoted_form("\u00e9"), "\"\u00e9\"");
}

TEST(ErrorReport, PrintsCausesIndentedAndNumbered) {
    EXPECT_EQ(Error("boom").report(), "Error: boom");
    EXPECT_EQ(Error("inner").context("could not open x").report(),
              "Error: could not open x\n\nCaused by:\n    inner");
    auto chained = Error("root").context("middle").context("top");
    // Causes run from the outermost to the root and are numbered from 0 once there are two; a
    // single cause gets no number.
    EXPECT_EQ(chained.report(), "Error: top\n\nCaused by:\n    0: middle\n    1: root");
    EXPECT_EQ(chained.chain_text(), "top: middle: root");
}

}  // namespace
}  // namespace zq
