// The editor box: its sizes, the placeholder, return markers, the coloured
// macro source, and the cursor with the scrolling that follows it.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "tui/graphemes.hpp"
#include "ui/overlay_screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::boxed;
using testing_support::cell_style;
using testing_support::OverlayScreen;
using tui::NamedColor;

// Checks the editor box by drawing only the overlay on a headless 80×24 screen and comparing
// symbols, styles and cursor with expected values. editor() builds the mode for the New Item and
// Note tests; the macro source test builds its own because its title differs. A test starts the
// App, sets app.mode, draws, and only then reads the screen. Expected positions follow from
// centring: half the leftover columns and rows, rounded down, with the text one cell inside the
// border.
Mode editor(EditorPurpose::Variant purpose, std::string text, bool multiline,
            std::size_t cursor_back = 0) {
    EditBuffer buffer(std::move(text));
    // Steps left from the end of the text, where the cursor starts: "Buy milk" with 3 steps back
    // leaves it after 5 characters.
    for (std::size_t k = 0; k < cursor_back; ++k) buffer.move_left();
    return Mode::Editor{EditorPurpose{std::move(purpose)}, "New Item", std::move(buffer),
                        multiline};
}

TEST(EditorBox, NewItemBoxIs78By7AtColumn1Row8WithThePlaceholder) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = editor(EditorPurpose::NewItem{}, "", false);
    OverlayScreen screen(80, 24);
    screen.draw(app);

    const tui::Rect area{1, 8, 78, 7};
    EXPECT_EQ(screen.region(area), boxed(78, 7, " New Item ", {"Type here…"}));
    EXPECT_TRUE(screen.untouched_outside(area));
    const ThemePalette classic = theme_palette("classic");
    // The ten-cell placeholder fills columns 2 to 11, so column 12 is the first blank behind it
    // and keeps the normal text colour.
    EXPECT_EQ(screen.cell(2, 9).style, cell_style(NamedColor::DarkGray, classic.bar_bg));
    EXPECT_EQ(screen.cell(12, 9).style, cell_style(NamedColor::White, classic.bar_bg));
    // The placeholder is not text in the buffer, so the cursor stays on the first inner cell.
    EXPECT_EQ(screen.screen().cursor(), (tui::Position{2, 9}));
}

TEST(EditorBox, CursorFollowsTheTextAndScrollsByDisplayWidth) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t cursor_back;
        std::vector<std::string> shown;  // the inner rows from the top, blanks at the end left out
        tui::Position cursor;
        bool multiline = false;
    };
    std::string eighty;
    for (int k = 0; k < 80; ++k) eighty += static_cast<char>('a' + k % 26);
    std::string wide_39;  // 78 cells
    for (int k = 0; k < 39; ++k) wide_39 += "日";
    const Case cases[] = {
        {"short", "Buy milk", 0, {"Buy milk"}, {10, 9}},
        {"cursor inside", "Buy milk", 3, {"Buy milk"}, {7, 9}},
        // 76 inner columns: the cursor after 80 characters is in the last one.
        {"eighty characters", eighty, 0, {eighty.substr(5)}, {77, 9}},
        {"back at the start of the visible part", eighty, 5, {eighty.substr(0, 76)}, {77, 9}},
        // Wide characters count two columns each.
        {"wide", "日本語", 0, {"日本語"}, {8, 9}},
        // Scrolled by 3 columns: the second glyph loses its left half and shows
        // as a blank; the glyphs after it keep their columns, so the cursor
        // stands right after the last one.
        {"a scroll that cuts a wide glyph", wide_39, 0, {" " + wide_39.substr(2 * 3)}, {77, 9}},
        // Every line of a multiline box moves with the cursor's line.
        {"multiline, cursor at the end of a long line",
         "short\n" + eighty,
         0,
         {"", eighty.substr(5)},
         {77, 5},
         true},
        {"multiline, cursor on a short line below a long one",
         eighty + "\nab",
         0,
         {eighty.substr(0, 76), "ab"},
         {4, 5},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        App& app = fixture.start();
        app.mode = editor(EditorPurpose::NewItem{}, c.text, c.multiline, c.cursor_back);
        OverlayScreen screen(80, 24);
        screen.draw(app);
        const std::uint16_t top = c.multiline ? 4 : 9;
        std::vector<std::string> expected;
        for (const std::string& row : c.shown)
            expected.push_back(row + std::string(76 - tui::display_width(row), ' '));
        EXPECT_EQ(screen.region({2, top, 76, static_cast<std::uint16_t>(expected.size())}),
                  expected);
        EXPECT_EQ(screen.screen().cursor(), c.cursor);
        // The box's borders stay whole.
        EXPECT_EQ(screen.cell(1, top).symbol, "│");
        EXPECT_EQ(screen.cell(78, top).symbol, "│");
    }
}

TEST(EditorBox, MultilineBoxShowsReturnMarkersOnlyWhenAskedFor) {
    // The purpose stays Note in all four combinations, so the box size here depends on the
    // multiline flag alone.
    for (bool markers : {true, false}) {
        for (bool multiline : {true, false}) {
            AppFixture fixture;
            App& app = fixture.start();
            app.preferences.show_carriage_returns = markers;
            app.mode = editor(EditorPurpose::Note{3}, "first\nsecond\nthird", multiline);
            OverlayScreen screen(80, 24);
            screen.draw(app);
            // The 18-row box starts at row 3 and the 7-row box at row 8; the text begins one row
            // below the border.
            const std::uint16_t top = multiline ? 4 : 9;
            const bool shown = markers && multiline;
            // Line breaks split the text into rows in both boxes; only the marker depends on the
            // flags. "third" never gets one because no line break follows it.
            EXPECT_EQ(
                screen.region({2, static_cast<std::uint16_t>(top), 76, 3}),
                (std::vector<std::string>{testing_support::fit(shown ? "first↵" : "first", 76),
                                          testing_support::fit(shown ? "second↵" : "second", 76),
                                          testing_support::fit("third", 76)}))
                << markers << multiline;
            EXPECT_EQ(screen.screen().cursor(),
                      (tui::Position{7, static_cast<std::uint16_t>(top + 2)}));
        }
    }
    // An empty multiline box shows the placeholder: 78×18 at column 1, row 3.
    AppFixture fixture;
    App& app = fixture.start();
    app.preferences.show_carriage_returns = true;
    app.mode = editor(EditorPurpose::Note{3}, "", true);
    OverlayScreen screen(80, 24);
    screen.draw(app);
    EXPECT_EQ(screen.region({1, 3, 78, 18}), boxed(78, 18, " New Item ", {"Type here…"}));
}

TEST(EditorBox, ScrollsDownToKeepTheCursorLineInside) {
    AppFixture fixture;
    App& app = fixture.start();
    std::string text;
    for (int k = 0; k < 20; ++k) text += (k ? "\n" : "") + std::string("line ") + std::to_string(k);
    app.mode = editor(EditorPurpose::Note{1}, text, true);
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // 16 inner rows: line 19 is the last one, line 4 the first.
    EXPECT_EQ(screen.region({2, 4, 76, 1}).front(), testing_support::fit("line 4", 76));
    EXPECT_EQ(screen.region({2, 19, 76, 1}).front(), testing_support::fit("line 19", 76));
    EXPECT_EQ(screen.screen().cursor(), (tui::Position{9, 19}));
}

TEST(EditorBox, MacroSourceBoxFillsTheFrameLess4AndIsColoured) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::Editor{EditorPurpose{EditorPurpose::MacroSource{}}, "Macro Source",
                            EditBuffer("{MACRO;Greet}\n{IF;%count>3;done}\n{LABEL;done}"), true};
    OverlayScreen screen(80, 24);
    screen.draw(app);

    const tui::Rect area{2, 2, 76, 20};
    EXPECT_EQ(screen.region(area), boxed(76, 20, " Macro Source ",
                                         {"{MACRO;Greet}", "{IF;%count>3;done}", "{LABEL;done}"}));
    EXPECT_TRUE(screen.untouched_outside(area));
    const ThemePalette classic = theme_palette("classic");
    // Second line at row 4: "{" DarkGray, "IF" LightCyan bold, "%count>3" Yellow, "done" White.
    EXPECT_EQ(screen.cell(3, 4).style, cell_style(NamedColor::DarkGray, classic.bar_bg));
    EXPECT_EQ(screen.cell(4, 4).style, cell_style(NamedColor::LightCyan, classic.bar_bg, true));
    // Columns of this line: "{" 3, "IF" 4-5, ";" 6, "%count>3" 7-14, ";" 15, "done" 16-19. The
    // separator shares the colour of the brace.
    EXPECT_EQ(screen.cell(6, 4).style, cell_style(NamedColor::DarkGray, classic.bar_bg));
    EXPECT_EQ(screen.cell(7, 4).style, cell_style(NamedColor::Yellow, classic.bar_bg));
    EXPECT_EQ(screen.cell(16, 4).style, cell_style(NamedColor::White, classic.bar_bg));
    // Row 5 holds the LABEL line; its command word is green where IF is cyan, so the colour
    // depends on the command.
    EXPECT_EQ(screen.cell(4, 5).style, cell_style(NamedColor::LightGreen, classic.bar_bg, true));
    // The cursor sits after the last character.
    EXPECT_EQ(screen.screen().cursor(), (tui::Position{15, 5}));
}

// Only the visible part of a line is laid out; it must be the part a scrolled
// view of the whole line shows, however long the line.
TEST(EditorBox, ShowsTheVisiblePartOfAVeryLongLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    std::string long_line;
    for (int k = 0; k < 100'000; ++k) long_line += static_cast<char>('a' + k % 26);
    const Case cases[] = {
        {"past the largest cell number", long_line, long_line.substr(100'000 - 75)},
        // Scrolled by one cell: the wide glyph's visible half is a blank.
        {"a wide glyph cut by the left edge", "日" + std::string(74, 'x'),
         " " + std::string(74, 'x')},
    };
    for (const auto& c : cases) {
        AppFixture fixture;
        App& app = fixture.start();
        app.mode = editor(EditorPurpose::NewItem{}, c.text, false);
        OverlayScreen screen(80, 24);
        screen.draw(app);
        EXPECT_EQ(screen.region({2, 9, 76, 1}).front(), testing_support::fit(c.shown, 76))
            << c.name;
        EXPECT_EQ(screen.screen().cursor(), (tui::Position{77, 9})) << c.name;
    }
}

TEST(EditorBox, NoOtherOverlayShowsTheCursor) {
    AppFixture fixture;
    App& app = fixture.start();
    for (Mode mode : {Mode(Mode::Help{}), Mode(Mode::Menu{}), Mode(Mode::MacroGetKey{"%k"}),
                      Mode(Mode::ItemForm{1, {"1", "", "", ""}, 0}), Mode(Mode::View{})}) {
        // Each mode gets a new screen below, so a cursor left by an earlier draw cannot affect the
        // result.
        app.mode = mode;
        OverlayScreen screen(80, 24);
        screen.draw(app);
        EXPECT_FALSE(screen.screen().cursor().has_value()) << mode.index();
    }
}

}  // namespace
}  // namespace zq
