#include "tui/output.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tui/paragraph.hpp"
#include "tui/screen.hpp"

namespace zq::tui {
namespace {

TEST(SgrSequence, WritesNamedAndRgbColours) {
    EXPECT_EQ(sgr_sequence(CellStyle{}), "\x1b[0m");
    EXPECT_EQ(sgr_sequence(CellStyle{NamedColor::Gray, NamedColor::Black, false}), "\x1b[0;37;40m");
    EXPECT_EQ(sgr_sequence(CellStyle{NamedColor::DarkGray, NamedColor::White, true}),
              "\x1b[0;1;90;107m");
    EXPECT_EQ(sgr_sequence(CellStyle{Color::hex(0xffbf00), Color::hex(0x201800), false}),
              "\x1b[0;38;2;255;191;0;48;2;32;24;0m");
}

TEST(FrameOutput, FirstFrameClearsAndWritesEveryCell) {
    HeadlessScreen screen(3, 2);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("ab")}), f.area()); });
    EXPECT_EQ(screen.last_output(),
              "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mab \x1b[2;1H   \x1b[0m");
}

TEST(FrameOutput, WritesOnlyChangedCells) {
    HeadlessScreen screen(6, 2);
    auto text = [&](const char* first, const char* second) {
        screen.draw([&](Frame& f) { f.render(Paragraph({Line(first), Line(second)}), f.area()); });
    };
    text("abcdef", "uvwxyz");
    text("abcdef", "uvwxyz");
    EXPECT_EQ(screen.last_output(), "");
    text("abXYef", "uvwxyZ");
    EXPECT_EQ(screen.last_output(), "\x1b[1;3H\x1b[0mXY\x1b[2;6HZ\x1b[0m");
}

TEST(FrameOutput, SetsTheStyleOnlyWhereItChanges) {
    HeadlessScreen screen(4, 1);
    screen.draw([](Frame&) {});
    screen.draw([](Frame& f) {
        f.render(Paragraph({Line({Span("ab", Style::colors(NamedColor::Cyan, Color::hex(0x000080))),
                                  Span("c", Style().with_bold())})}),
                 f.area());
    });
    EXPECT_EQ(screen.last_output(), "\x1b[1;1H\x1b[0;36;48;2;0;0;128mab\x1b[0;1mc\x1b[0m");
}

TEST(FrameOutput, RepaintsWideGlyphsAndShowsTheCursor) {
    HeadlessScreen screen(4, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("\u4e2dab")}), f.area()); });
    screen.draw([](Frame& f) {
        f.render(Paragraph({Line("x\u4e2db")}), f.area());
        f.set_cursor(Position{3, 0});
    });
    EXPECT_EQ(screen.last_output(), "\x1b[1;1H\x1b[0mx\u4e2d\x1b[0m\x1b[1;4H\x1b[?25h");
}

TEST(FrameOutput, ResizeRepaintsEverything) {
    HeadlessScreen screen(2, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("ab")}), f.area()); });
    screen.resize(3, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("ab")}), f.area()); });
    EXPECT_EQ(screen.last_output(), "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mab \x1b[0m");
}

// Each toggle of the cursor restarts its blink: it is hidden or shown only when
// its visibility or its place changes, and an idle frame writes nothing.
TEST(FrameOutput, TogglesTheCursorOnlyWhenItChanges) {
    HeadlessScreen screen(4, 1);
    auto draw = [&](const char* text, std::optional<Position> cursor) {
        screen.draw([&](Frame& f) {
            f.render(Paragraph({Line(text)}), f.area());
            if (cursor)
                f.set_cursor(*cursor);
        });
        return screen.last_output();
    };
    EXPECT_EQ(draw("ab", Position{2, 0}), "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mab  \x1b[0m"
                                          "\x1b[1;3H\x1b[?25h");
    EXPECT_EQ(draw("ab", Position{2, 0}), "");
    // Text changes, the cursor stays: it is only put back in its place.
    EXPECT_EQ(draw("abc", Position{2, 0}), "\x1b[1;3H\x1b[0mc\x1b[0m\x1b[1;3H");
    // The cursor moves: hidden while the cells are written, shown at its new place.
    EXPECT_EQ(draw("abc", Position{3, 0}), "\x1b[?25l\x1b[1;4H\x1b[?25h");
    EXPECT_EQ(draw("abcd", std::nullopt), "\x1b[?25l\x1b[1;4H\x1b[0md\x1b[0m");
    EXPECT_EQ(draw("abcd", std::nullopt), "");
    EXPECT_EQ(draw("abc", std::nullopt), "\x1b[1;4H\x1b[0m \x1b[0m");
    // A cursor outside the frame is a hidden one.
    EXPECT_EQ(draw("abc", Position{9, 0}), "");
    EXPECT_EQ(draw("abc", Position{0, 0}), "\x1b[1;1H\x1b[?25h");
}

TEST(FrameOutput, ACursorShownOutsideTheFramesIsSetAgain) {
    FrameRenderer renderer;
    auto draw = [&](std::optional<Position> cursor) {
        return renderer.render(Rect{0, 0, 2, 1}, [&](Frame& f) {
            if (cursor)
                f.set_cursor(*cursor);
        });
    };
    (void)draw(std::nullopt);
    EXPECT_EQ(draw(std::nullopt), "");
    renderer.forget_cursor();
    EXPECT_EQ(draw(std::nullopt), "\x1b[?25l");
    renderer.forget_cursor();
    EXPECT_EQ(draw(Position{1, 0}), "\x1b[?25l\x1b[1;2H\x1b[?25h");
}

// A cluster of several code points may take another width in the terminal than
// in the buffer: the cursor is placed explicitly after it, and the rest of its row
// is written again whenever it is written.
TEST(FrameOutput, PlacesTheCursorAfterAMultiCodePointCluster) {
    HeadlessScreen screen(10, 2);
    auto draw = [&](const char* first, const char* second) {
        screen.draw([&](Frame& f) { f.render(Paragraph({Line(first), Line(second)}), f.area()); });
        return screen.last_output();
    };
    (void)draw("", "");
    EXPECT_EQ(draw("a\U0001F44D\U0001F3FDb#", "\U0001F1FA\U0001F1F8\u4e2dc"),
              "\x1b[1;1H\x1b[0ma\U0001F44D\U0001F3FD\x1b[1;4Hb#     \x1b[2;1H\U0001F1FA\U0001F1F8"
              "\x1b[2;3H\u4e2dc     \x1b[0m");
    // Only the cell after it changes: no rewrite is needed.
    EXPECT_EQ(draw("a\U0001F44D\U0001F3FDx#", "\U0001F1FA\U0001F1F8\u4e2dc"),
              "\x1b[1;4H\x1b[0mx\x1b[0m");
    // The cluster changes: everything after it on its row is written again.
    EXPECT_EQ(draw("a\U0001F44D\U0001F3FBx#", "\U0001F1FA\U0001F1F8\u4e2dc"),
              "\x1b[1;2H\x1b[0m\U0001F44D\U0001F3FB\x1b[1;4Hx#     \x1b[0m");
    // A single wide code point needs no placing.
    EXPECT_EQ(draw("a\U0001F44D\U0001F3FBx#", "\U0001F1FA\U0001F1F8\u4e2dd"),
              "\x1b[2;5H\x1b[0md\x1b[0m");
    EXPECT_EQ(screen.lines()[0], "a\U0001F44D\U0001F3FBx#     ");
}

}  // namespace
}  // namespace zq::tui
