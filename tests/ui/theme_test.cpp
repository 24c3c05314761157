/*
 * Checks the palettes that theme names select, the styles built from those palettes, and the
 * colours that reach the screen. The first tests compare values returned by theme_palette and the
 * style functions, and one applies plain styles to a cell that is already bold. The last test
 * draws the whole application on a headless screen and samples single cells, so it depends on the
 * exact layout at 80 by 24. There, one App and one ScreenCache serve all the draws for a theme,
 * and the test changes the preferences or the mode between draws.
 */
#include "ui/theme.hpp"

#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"

namespace zq {
namespace {

using tui::Color;
using tui::NamedColor;

Color hex(std::uint32_t value) {
    return Color::hex(value);
}

TEST(ThemePalette, HoldsTheSixPalettes) {
    struct Case {
        const char* name;
        ThemePalette palette;
    };
    // The seven values are positional, so two swapped colours would still compile. Classic shows
    // some of the places, as the style tests expect its cyan (second) as status text, #c0c0c0
    // (third) as the list background and black (seventh) as the list text.
    const Case cases[] = {
        {"classic",
         {hex(0x000080), NamedColor::Cyan, hex(0xc0c0c0), hex(0x000080), hex(0x800000),
          hex(0xffffff), NamedColor::Black}},
        {"mono",
         {NamedColor::Black, NamedColor::White, NamedColor::Gray, NamedColor::Black,
          NamedColor::DarkGray, hex(0xffffff), NamedColor::Black}},
        {"amber",
         {NamedColor::Black, hex(0xffbf00), hex(0x201800), hex(0xffbf00), hex(0x703800),
          hex(0xffffff), hex(0xffbf00)}},
        {"greenscreen",
         {NamedColor::Black, hex(0x79a86b), hex(0x030704), hex(0x9ac58d), hex(0x284b2f),
          hex(0xdce8d8), hex(0x8fbd80)}},
        {"nord",
         {hex(0x2e3440), hex(0x88c0d0), hex(0x3b4252), hex(0xeceff4), hex(0xeceff4), hex(0x2e3440),
          hex(0xeceff4)}},
        {"catppuccin-mocha",
         {hex(0x181825), hex(0xcba6f7), hex(0x1e1e2e), hex(0xcdd6f4), hex(0xcba6f7), hex(0x11111b),
          hex(0xcdd6f4)}},
    };
    // The name is streamed into the failure message because the loop shares one assertion between
    // the six cases.
    for (const auto& c : cases) EXPECT_EQ(theme_palette(c.name), c.palette) << c.name;
}

TEST(ThemePalette, AnyOtherNameGivesClassic) {
    const ThemePalette classic = theme_palette("classic");
    // The names must match exactly: a change of case, a leading space or a shortened name such as
    // "catppuccin" counts as unknown, and so does the empty name.
    for (const char* name : {"Classic", "NORD", "dark", "", " mono", "catppuccin"}) {
        EXPECT_EQ(theme_palette(name), classic) << name;
    }
    // Without this check, a lookup that gave classic for every name would pass the loop above.
    EXPECT_NE(theme_palette("mono"), classic);
}

TEST(ThemeStyles, BuildTheRecurringCombinations) {
    const ThemePalette nord = theme_palette("nord");
    // In nord a selected cell shows #2e3440 text on #eceff4, the list's own text colour.
    EXPECT_EQ(selection_style(nord),
              tui::Style::colors(hex(0x2e3440), hex(0xeceff4)).with_bold(true));
    // Nord uses #eceff4 for the selection background, the list text and the headings. A selected
    // cell therefore has to swap its text to the dark #2e3440 to stay readable.
    EXPECT_EQ(nord.selection_bg, nord.list_fg);
    EXPECT_EQ(nord.heading_fg, nord.list_fg);
    // The second argument controls bold alone; left out, as in the first check, it gives a bold
    // style.
    EXPECT_EQ(selection_style(nord, false).bold, false);

    const ThemePalette classic = theme_palette("classic");
    EXPECT_EQ(bar_style(classic, true),
              tui::Style::colors(NamedColor::White, hex(0x000080)).with_bold(true));
    EXPECT_EQ(status_style(classic),
              tui::Style::colors(NamedColor::Cyan, hex(0x000080)).with_bold(false));
    EXPECT_EQ(list_style(classic),
              tui::Style::colors(NamedColor::Black, hex(0xc0c0c0)).with_bold(false));
    EXPECT_EQ(heading_style(classic),
              tui::Style::colors(hex(0x000080), hex(0xc0c0c0)).with_bold(true));
    EXPECT_EQ(heading_style(classic, false).bold, false);
    // In classic the popup border has the same colours and weight as the status line, cyan on
    // #000080 and not bold, while the popup content is white on that background.
    EXPECT_EQ(popup_border_style(classic), status_style(classic));
    EXPECT_EQ(popup_content_style(classic),
              tui::Style::colors(NamedColor::White, hex(0x000080)).with_bold(false));
}

TEST(ThemeStyles, APlainStyleKeepsABoldCellBold) {
    const ThemePalette classic = theme_palette("classic");
    tui::CellStyle cell;
    // The selection style is bold by default, so applying it first gives a bold cell to start
    // from; the assertion below confirms that before the loop relies on it.
    selection_style(classic).apply_to(cell);
    ASSERT_TRUE(cell.bold);
    for (const tui::Style& plain :
         {status_style(classic), list_style(classic), heading_style(classic, false),
          selection_style(classic, false), bar_style(classic, false), popup_border_style(classic),
          popup_content_style(classic)}) {
        // Each plain style gets its own copy of the bold cell, so one result can't influence the
        // next. A style's bold of false means "leave as it is" when applied, not "switch off".
        tui::CellStyle patched = cell;
        plain.apply_to(patched);
        EXPECT_TRUE(patched.bold);
    }
}

TEST(ThemeStyles, FixedColoursAreTheTerminalsNamedOnes) {
    // Drawn where each fixed colour shows, under every theme: the same named colour.
    for (const char* theme :
         {"classic", "mono", "amber", "greenscreen", "nord", "catppuccin-mocha"}) {
        SCOPED_TRACE(theme);
        // A new fixture for each theme keeps the items, mode and preferences of one round out of
        // the next. The items are added before start.
        testing_support::AppFixture fixture;
        fixture.add_item("Open one");
        const std::int64_t done = fixture.add_item("Done one");
        ASSERT_TRUE(fixture.document().toggle_done({done}, fixture.clock().now).ok());
        App& app = fixture.start();
        app.preferences.theme = theme;
        tui::HeadlessScreen screen(80, 24);
        ui::ScreenCache cache;
        // Captures app by reference, so a changed preference or mode shows at the next call and
        // not before.
        auto draw = [&] {
            screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
        };
        // Cells are addressed column first, both counted from zero: (40, 23) is column 40 of the
        // bottom row.
        auto fg = [&](std::uint16_t x, std::uint16_t y) { return screen.cell(x, y).style.fg; };
        auto bg = [&](std::uint16_t x, std::uint16_t y) { return screen.cell(x, y).style.bg; };

        draw();
        // Guards the cell checks that follow: if the done item moved to another row, the test
        // stops here instead of sampling the wrong one.
        ASSERT_NE(screen.lines()[5].find("Done one"), std::string::npos) << screen.lines()[5];
        EXPECT_EQ(fg(0, 0), Color(NamedColor::White));     // title bar
        EXPECT_EQ(bg(1, 2), Color(NamedColor::White));     // the selected tab
        EXPECT_EQ(fg(13, 2), Color(NamedColor::White));    // another tab
        EXPECT_EQ(fg(4, 5), Color(NamedColor::DarkGray));  // a done row
        EXPECT_EQ(fg(40, 23), Color(NamedColor::White));   // function-key tiles

        // Without the command bar the band of the tiles is the bare frame.
        app.preferences.show_command_bar = false;
        draw();
        EXPECT_EQ(bg(3, 23), Color(NamedColor::Black));
        // Restores the command bar so that the later draws have the same layout as the first.
        app.preferences.show_command_bar = true;

        app.mode = Mode::Help{};
        draw();
        EXPECT_EQ(fg(4, 7), Color(NamedColor::White));  // popup content

        app.mode = Mode::Editor{EditorPurpose{EditorPurpose::NewItem{}}, "New item", EditBuffer(""),
                                false};
        draw();
        ASSERT_NE(screen.lines()[9].find("Type here…"), std::string::npos);
        EXPECT_EQ(fg(2, 9), Color(NamedColor::DarkGray));  // the placeholder

        // The trailing 1 selects a field counting from zero, which is the second one, the "When"
        // field on row 7.
        app.mode = Mode::ItemForm{done, {"3", "", "", ""}, 1};
        draw();
        ASSERT_NE(screen.lines()[7].find("When (phrase or RFC3339)"), std::string::npos);
        EXPECT_EQ(fg(2, 7), Color(NamedColor::Yellow));  // the selected field's label
        // Row 5 must not be yellow as well, which shows that the colour marks the selected field
        // and not just any text in that column.
        EXPECT_NE(fg(2, 5), Color(NamedColor::Yellow));
    }
}

}  // namespace
}  // namespace zq
