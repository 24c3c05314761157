/*
 * Pins how text is cut into grapheme clusters and how many terminal cells they take.
 * split_graphemes gives pairs of text and width, which the tests compare whole, so a cluster with
 * the right text but a wrong width still fails. display_width is checked beside it on plain,
 * malformed and multi-code-point strings.
 */
#include "tui/graphemes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zq::tui {
namespace {

TEST(Graphemes, MeasureAndReplace) {
    // The last four code points, from "a" on, give just two clusters: a bare "a" and one
    // replacement symbol of one cell.
    auto clusters = split_graphemes("e\u0301\u4e2d\U0001F600a\u200B\u202E\x01");
    ASSERT_EQ(clusters.size(), 5u);
    EXPECT_EQ(clusters[0], (Grapheme{"e\u0301", 1}));
    EXPECT_EQ(clusters[1], (Grapheme{"\u4e2d", 2}));
    EXPECT_EQ(clusters[2], (Grapheme{"\U0001F600", 2}));
    EXPECT_EQ(clusters[3], (Grapheme{"a", 1}));
    EXPECT_EQ(clusters[4], (Grapheme{std::string(kReplacementSymbol), 1}));
    EXPECT_EQ(display_width("ab\u4e2d"), 4u);
    // Neither byte is valid UTF-8 here; they count one cell apiece.
    EXPECT_EQ(display_width("\xff\x9b"), 2u);
}

// Widths as terminals give them: a cluster is as wide as its first glyph, and a
// flag is two cells.
TEST(Graphemes, ClustersTakeTheWidthOfTheirFirstGlyph) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Grapheme> expected;
    };
    const std::vector<Case> cases = {
        {"flag", "\U0001F1FA\U0001F1F8", {{"\U0001F1FA\U0001F1F8", 2}}},
        {"two flags",
         "\U0001F1FA\U0001F1F8\U0001F1E9\U0001F1EA",
         {{"\U0001F1FA\U0001F1F8", 2}, {"\U0001F1E9\U0001F1EA", 2}}},
        {"lone regional indicator", "\U0001F1FAa", {{"\U0001F1FA", 1}, {"a", 1}}},
        {"skin tone", "\U0001F44D\U0001F3FD", {{"\U0001F44D\U0001F3FD", 2}}},
        {"zwj family",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467",
         {{"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2}}},
        {"zwj sequence on a narrow first glyph",
         "\U0001F3F3\uFE0F\u200D\U0001F308",
         {{"\U0001F3F3\uFE0F\u200D\U0001F308", 1}}},
        {"variation selector keeps the first width", "\u2764\uFE0F", {{"\u2764\uFE0F", 1}}},
        {"cjk", "\u4e2d\u6587", {{"\u4e2d", 2}, {"\u6587", 2}}},
        {"hangul jamo", "\u1100\u1161\u11A8", {{"\u1100\u1161\u11A8", 2}}},
        {"combining mark", "e\u0301", {{"e\u0301", 1}}},
        {"modifier after a letter", "a\U0001F3FD", {{"a\U0001F3FD", 1}}},
        {"row of the terminal test",
         "flag:\U0001F1FA\U0001F1F8#",
         {{"f", 1}, {"l", 1}, {"a", 1}, {"g", 1}, {":", 1}, {"\U0001F1FA\U0001F1F8", 2}, {"#", 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_graphemes(c.text), c.expected) << c.name;
    // The cells are 5 for "skin:", 2 for the thumb together with its skin tone, and 1 for "#". The
    // tone adds no cells of its own.
    EXPECT_EQ(display_width("skin:\U0001F44D\U0001F3FD#"), 8u);
    EXPECT_EQ(display_width("flag:\U0001F1FA\U0001F1F8#"), 8u);
}

}  // namespace
}  // namespace zq::tui
