/*
 * Draws widgets into an in-memory screen of a few cells and compares what lands there: row texts,
 * single cell styles, the cursor and the scroll state handed back. Text checks on paragraphs go
 * through paragraph_lines(), which itself uses drawn(); tests that look at styles or use other
 * widgets call drawn() with their own callback and inspect the returned screen. Expected rows
 * include their trailing blanks, so each string spans the full screen width in cells, where a CJK
 * glyph counts as two.
 */
#include <gtest/gtest.h>

#include "tui/block.hpp"
#include "tui/layout.hpp"
#include "tui/list.hpp"
#include "tui/paragraph.hpp"
#include "tui/screen.hpp"

namespace zq::tui {
namespace {

using Lines = std::vector<std::string>;

// The callback runs inside draw(), before this returns, so lambdas may capture the test's locals
// by reference and the test can read what rendering changed in them.
template <typename Draw>
HeadlessScreen drawn(std::uint16_t width, std::uint16_t height, Draw draw) {
    HeadlessScreen screen(width, height);
    screen.draw(draw);
    return screen;
}

Lines paragraph_lines(std::uint16_t width, std::uint16_t height, Paragraph paragraph) {
    return drawn(width, height, [&](Frame& f) { f.render(paragraph, f.area()); }).lines();
}

TEST(ParagraphWidget, CutsLinesAtTheEdges) {
    Paragraph p({Line("abcdefgh"), Line("xy"), Line("third"), Line("fourth")});
    EXPECT_EQ(paragraph_lines(5, 3, p), (Lines{"abcde", "xy   ", "third"}));
}

// At 10 cells, "  indented" fits exactly with its leading blanks kept, while the blank at the
// break is dropped from the next row. An empty line still takes a row, and the 17-letter word,
// longer than a row, is split 10 + 7.
TEST(ParagraphWidget, WrapsAtWordsWithoutTrimming) {
    Paragraph p({Line("  indented words wrap here"), Line(""), Line("averyverylongword")});
    p.wrapped();
    EXPECT_EQ(paragraph_lines(10, 8, p),
              (Lines{"  indented", "words wrap", "here      ", "          ", "averyveryl",
                     "ongword   ", "          ", "          "}));
}

// The row offset counts rows after wrapping: "one two three" becomes "one two" and "three" at 8
// cells, so skipping one row starts at "three".
TEST(ParagraphWidget, ScrollsDownByWrappedRowsAndRightByCells) {
    Paragraph p({Line("one two three"), Line("four")});
    p.wrapped().scrolled(1, 0);
    EXPECT_EQ(paragraph_lines(8, 2, p), (Lines{"three   ", "four    "}));

    // Without wrapping, the second offset drops cells from the left of each line. "ab" is shorter
    // than the 3 cells dropped, so its row is blank but still there.
    Paragraph wide({Line("0123456789"), Line("ab")});
    wide.scrolled(0, 3);
    EXPECT_EQ(paragraph_lines(4, 2, wide), (Lines{"3456", "    "}));
}

// An odd remainder goes to the right: "ab" in 7 cells gets 2 blanks before and 3 after. A line
// wider than the area starts at its left edge and is cut.
TEST(ParagraphWidget, CentresEachLine) {
    Paragraph p({Line("ab"), Line("abc"), Line("toolongline")});
    p.centered();
    EXPECT_EQ(paragraph_lines(7, 3, p), (Lines{"  ab   ", "  abc  ", "toolong"}));
}

// A later layer replaces just what it sets: "a" takes white from the line but its background from
// the paragraph, "b" adds the span's yellow and bold, and the cell past the text has the paragraph
// style alone.
TEST(ParagraphWidget, LaysSpanStylesOverLineAndParagraphStyles) {
    Paragraph p({Line({Span("a"), Span("b", Style::foreground(NamedColor::Yellow).with_bold())},
                      Style::foreground(NamedColor::White))});
    p.with_style(Style::colors(NamedColor::Cyan, Color::hex(0x000080)));
    auto screen = drawn(3, 1, [&](Frame& f) { f.render(p, f.area()); });
    EXPECT_EQ(screen.cell(0, 0).style, (CellStyle{NamedColor::White, Color::hex(0x000080), false}));
    EXPECT_EQ(screen.cell(1, 0).style, (CellStyle{NamedColor::Yellow, Color::hex(0x000080), true}));
    EXPECT_EQ(screen.cell(2, 0).style, (CellStyle{NamedColor::Cyan, Color::hex(0x000080), false}));
}

// "a" plus one wide glyph fills 3 cells. With 4 cells the second glyph would need a fifth, so the
// last column stays blank.
TEST(ParagraphWidget, NeverSplitsAWideGlyphAtTheEdge) {
    EXPECT_EQ(paragraph_lines(3, 1, Paragraph({Line("a\u4e2d\u6587")})), (Lines{"a\u4e2d"}));
    EXPECT_EQ(paragraph_lines(4, 1, Paragraph({Line("a\u4e2d\u6587")})), (Lines{"a\u4e2d "}));
    // Scrolled into the middle of a wide glyph, its visible half is a blank.
    Paragraph p({Line("\u4e2d\u6587x")});
    p.scrolled(0, 1);
    EXPECT_EQ(paragraph_lines(4, 1, p), (Lines{" \u6587x"}));
    auto screen = drawn(4, 1, [&](Frame& f) { f.render(Paragraph({Line("\u4e2dx")}), f.area()); });
    EXPECT_EQ(screen.cell(0, 0).width, 2);
    EXPECT_TRUE(screen.cell(1, 0).is_continuation());
    EXPECT_EQ(screen.cell(2, 0).symbol, "x");
}

TEST(ParagraphWidget, ReplacesControlCharacters) {
    // The explicit length of 15 keeps the NUL and the "e" after it. The literal is broken before
    // "d" because "d" is a hex digit and would extend the \x9b escape. The bytes c2 9b are one
    // UTF-8 control character, so they give one replacement mark, and the tab takes one cell too:
    // 14 cells in all.
    Paragraph p(
        {Line(std::string("a\x1b[31mb\tc\x7f\xc2\x9b"
                          "d\0e",
                          15))});
    EXPECT_EQ(paragraph_lines(14, 1, p), (Lines{"a\uFFFD[31mb\uFFFDc\uFFFD\uFFFDd\uFFFDe"}));
}

// The glyphs cover columns 0-1 and 2-3. "x" hits the right half of the first and "y" the left half
// of the second, so columns 0 and 3 become blanks.
TEST(ParagraphWidget, OverwritingHalfAWideGlyphBlanksTheOtherHalf) {
    auto screen = drawn(4, 1, [&](Frame& f) {
        f.render(Paragraph({Line("\u4e2d\u6587")}), f.area());
        f.buffer().set_text(1, 0, "x", Style());
        f.buffer().set_text(2, 0, "y", Style());
    });
    EXPECT_EQ(screen.lines(), (Lines{" xy "}));
}

// Titles have the width less the two corners, here 10 cells. The top one is cut there, and the
// 8-cell bottom one leaves 2 cells of border line.
TEST(BlockWidget, DrawsBorderAndTitlesCutAtTheBorder) {
    Block block;
    block.title = " A long title ";
    block.bottom_title = " bottom ";
    auto screen = drawn(12, 4, [&](Frame& f) { f.render(block, f.area()); });
    EXPECT_EQ(screen.lines(),
              (Lines{"┌ A long ti┐", "│          │", "│          │", "└ bottom ──┘"}));
    EXPECT_EQ(Block::inner(Rect{0, 0, 12, 4}), (Rect{1, 1, 10, 2}));
}

TEST(BlockWidget, StylesTheBorderOverTheBlockStyle) {
    Block block;
    block.title = "T";
    block.style = Style::colors(NamedColor::White, Color::hex(0x000080));
    block.border_style = Style::foreground(NamedColor::Cyan);
    auto screen = drawn(4, 3, [&](Frame& f) { f.render(block, f.area()); });
    EXPECT_EQ(screen.cell(1, 0).style, (CellStyle{NamedColor::Cyan, Color::hex(0x000080), false}));
    EXPECT_EQ(screen.cell(1, 1).style, (CellStyle{NamedColor::White, Color::hex(0x000080), false}));
}

TEST(ListWidget, ScrollsSoTheSelectionIsTheLastVisibleRow) {
    List list;
    for (int i = 0; i < 10; ++i) list.items.emplace_back("row" + std::to_string(i));
    list.highlight_style = Style::colors(NamedColor::White, NamedColor::Red).with_bold();
    // Row 7 is selected with the offset at 0. With 3 rows visible the offset becomes 7 - 3 + 1 =
    // 5, written back into the state passed by reference.
    ListState state{7, 0};
    auto screen = drawn(6, 3, [&](Frame& f) { f.render(list, f.area(), state); });
    EXPECT_EQ(state.offset, 5u);
    EXPECT_EQ(screen.lines(), (Lines{"row5  ", "row6  ", "row7  "}));
    // The whole selected row, blanks included, is highlighted.
    EXPECT_EQ(screen.cell(5, 2).style, (CellStyle{NamedColor::White, NamedColor::Red, true}));
    EXPECT_EQ(screen.cell(5, 1).style, CellStyle{});

    // Restarting from the top each frame scrolls only as far as needed.
    ListState again{1, 0};
    drawn(6, 3, [&](Frame& f) { f.render(list, f.area(), again); });
    EXPECT_EQ(again.offset, 0u);
    // A kept offset above the selection moves up to it.
    ListState above{2, 6};
    drawn(6, 3, [&](Frame& f) { f.render(list, f.area(), above); });
    EXPECT_EQ(above.offset, 2u);
}

TEST(ListWidget, ShowsNoHighlightWithoutASelection) {
    List list;
    list.items = {Line("a"), Line("b")};
    list.highlight_style = Style::background(NamedColor::Red);
    ListState state;
    auto screen = drawn(3, 3, [&](Frame& f) { f.render(list, f.area(), state); });
    EXPECT_EQ(screen.lines(), (Lines{"a  ", "b  ", "   "}));
    EXPECT_EQ(screen.cell(0, 0).style, CellStyle{});
}

TEST(FrameDrawing, PlacesACentredPopupOverClearedCells) {
    auto screen = drawn(10, 5, [&](Frame& f) {
        f.fill(f.area(), Style::background(NamedColor::Blue));
        f.render(Paragraph({Line("xxxxxxxxxx"), Line("xxxxxxxxxx"), Line("xxxxxxxxxx")}), f.area());
        // A 4 by 1 popup centred in 10 by 5 starts at x = (10 - 4) / 2 = 3, y = (5 - 1) / 2 = 2.
        // Clearing resets style as well as text, so the blue fill survives just outside it.
        Rect popup = centered_popup(f.area(), 4, 1);
        f.clear(popup);
        f.set_cursor(Position{popup.x, popup.y});
    });
    EXPECT_EQ(screen.lines(),
              (Lines{"xxxxxxxxxx", "xxxxxxxxxx", "xxx    xxx", "          ", "          "}));
    EXPECT_EQ(screen.cell(3, 2).style, CellStyle{});
    EXPECT_EQ(screen.cell(2, 2).style.bg, Color(NamedColor::Blue));
    EXPECT_EQ(screen.cursor(), (Position{3, 2}));
}

}  // namespace
}  // namespace zq::tui
