/*
 * Checks searching with compiled patterns: which match is found, what its groups hold and how
 * failures come back. A pattern is compiled once and searched many times, and both steps return a
 * result to be examined instead of throwing. Positions are byte offsets from the start of the
 * whole text, with the end exclusive.
 */
#include <gtest/gtest.h>

#include "util/regex.hpp"

namespace zq {
namespace {

TEST(Regex, FindsTheLeftmostMatchAndItsGroups) {
    auto pattern = Regex::compile(R"((\d+)(?:-(x))?)");
    ASSERT_TRUE(pattern.ok());
    // The pattern counts its two groups without the whole match, while the match below counts
    // three, with group 0.
    EXPECT_EQ(pattern->capture_count(), 2u);

    auto found = pattern->search("ab 12 34-x").value();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->group(0), "12");
    EXPECT_EQ(found->begin(), 3u);
    EXPECT_EQ(found->end(), 5u);
    EXPECT_EQ(found->group_count(), 3u);
    // A group that took no part reads as empty text, so only has() tells it from one that matched
    // nothing.
    EXPECT_FALSE(found->has(2));
    EXPECT_EQ(found->group(2), "");
    EXPECT_FALSE(found->has(7));

    // The search starts at offset 5, but positions still count from the start of the text: "34"
    // begins at 6.
    auto later = pattern->search("ab 12 34-x", 5).value();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->group(1), "34");
    EXPECT_EQ(later->group(2), "x");
    EXPECT_EQ(later->span(1)->begin, 6u);

    EXPECT_FALSE(pattern->search("no digits").value().has_value());
    EXPECT_FALSE(pattern->search("").value().has_value());
}

// Digits, blanks and letters outside ASCII count for \d, \s and \w, and letter case must still
// match.
TEST(Regex, UsesUnicodeClassesCaseSensitively) {
    auto digits = Regex::compile(R"(\b\d{2}\s\w+\b)").value();
    auto found = digits.search("x \u0661\u0662\u3000\u00E9t\u00E9!").value();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->group(0), "\u0661\u0662\u3000\u00E9t\u00E9");
    // \b sees the accented letter as a word character.
    EXPECT_FALSE(digits.search("\u00E912 ab").value().has_value());

    auto word = Regex::compile("am").value();
    EXPECT_FALSE(word.search("AM").value().has_value());
}

TEST(Regex, ReportsErrorsAsValues) {
    // The text is 9 bytes long, so the error points just past its end, where the parenthesis was
    // still open.
    auto broken = Regex::compile("(unclosed");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message(),
              "invalid regular expression at offset 9: missing closing parenthesis");

    auto pattern = Regex::compile("b").value();
    EXPECT_EQ(pattern.search("abc", 4).error().message(),
              "search offset 4 is past the end of the text");
    // Invalid UTF-8 never matches but does not fail the search.
    auto found = pattern.search("\xff\xfe b").value();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->begin(), 3u);
}

}  // namespace
}  // namespace zq
