#include "tui/output.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(screen.last_output(), "\x1b[?25l\x1b[0m");
    text("abXYef", "uvwxyZ");
    EXPECT_EQ(screen.last_output(), "\x1b[?25l\x1b[1;3H\x1b[0mXY\x1b[2;6HZ\x1b[0m");
}

TEST(FrameOutput, SetsTheStyleOnlyWhereItChanges) {
    HeadlessScreen screen(4, 1);
    screen.draw([](Frame&) {});
    screen.draw([](Frame& f) {
        f.render(Paragraph({Line({Span("ab", Style::colors(NamedColor::Cyan, Color::hex(0x000080))),
                                  Span("c", Style().with_bold())})}),
                 f.area());
    });
    EXPECT_EQ(screen.last_output(), "\x1b[?25l\x1b[1;1H\x1b[0;36;48;2;0;0;128mab\x1b[0;1mc\x1b[0m");
}

TEST(FrameOutput, RepaintsWideGlyphsAndShowsTheCursor) {
    HeadlessScreen screen(4, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("\u4e2dab")}), f.area()); });
    screen.draw([](Frame& f) {
        f.render(Paragraph({Line("x\u4e2db")}), f.area());
        f.set_cursor(Position{3, 0});
    });
    EXPECT_EQ(screen.last_output(), "\x1b[?25l\x1b[1;1H\x1b[0mx\u4e2d\x1b[0m\x1b[1;4H\x1b[?25h");
}

TEST(FrameOutput, ResizeRepaintsEverything) {
    HeadlessScreen screen(2, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("ab")}), f.area()); });
    screen.resize(3, 1);
    screen.draw([](Frame& f) { f.render(Paragraph({Line("ab")}), f.area()); });
    EXPECT_EQ(screen.last_output(), "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mab \x1b[0m");
}

}  // namespace
}  // namespace zq::tui
