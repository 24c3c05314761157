// The text overlays drawn alone over a blank frame: their geometry, lines and
// styles.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "ui/overlay_screen.hpp"
#include "ui/overlays.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::boxed;
using testing_support::cell_style;
using testing_support::OverlayScreen;
using tui::NamedColor;

// Twelve lines, given in full even where the popup is too small: the tests rely on boxed to cut
// them to the inner width and height, as the drawing does.
const std::vector<std::string> kHelpLines{
    "ZELVOR QUANDREL HELP",
    "",
    "Capture a sentence first; assign categories and shape views as patterns emerge.",
    "",
    "↑↓/jk move   Insert/n new   Enter/F2 edit   F3/c categories",
    "F4/d done    F5 note       F6/p properties F7/Space mark",
    "F8/v views   F9 categories F10/m menu      / search",
    "h/l views ([/])   r prerequisites   Delete trash/recover",
    "Ctrl-G macros   Ctrl-S save   q quit",
    "",
    "Mouse: click items, view tabs, or function-key tiles.",
    "Press any key to close.",
};

// Fourteen lines for a popup with 15 inner rows, so one blank row is left above the bottom border.
const std::vector<std::string> kMenuLines{
    " n  New item",
    " s  Save / checkpoint",
    " h  Help",
    " r  Prerequisites",
    " p  Preferences (user TOML)",
    " d  Document settings (.qdrl)",
    " x  Macro Manager (Ctrl-G)",
    " u  Utilities Execute conditions/actions",
    " f  Inspect rule conflicts",
    " b  Back up document now",
    " t  Empty Trash permanently",
    " q  Quit",
    "",
    " Esc closes the menu",
};

// The popup is centred, with odd space going below: (80 - 74) / 2 = 3 and (24 - 15) / 2 = 4. Of
// the 72 inner columns the longest sentence needs 79, so its end is lost rather than wrapped.
TEST(HelpOverlay, Is74By15AtColumn3Row4OnAn80By24Frame) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode = Mode::Help{};
    OverlayScreen screen(80, 24);
    screen.draw(app);

    EXPECT_EQ(screen.region({3, 4, 74, 15}), boxed(74, 15, " Help ", kHelpLines));
    EXPECT_TRUE(screen.untouched_outside({3, 4, 74, 15}));
    // The third line is cut at the border.
    EXPECT_EQ(screen.row(7).substr(3), "│" + kHelpLines[2].substr(0, 72) + "│   ");

    const ThemePalette classic = theme_palette("classic");
    EXPECT_EQ(screen.cell(3, 4).style, cell_style(classic.bar_fg, classic.bar_bg));        // border
    EXPECT_EQ(screen.cell(5, 4).style, cell_style(classic.bar_fg, classic.bar_bg));        // title
    EXPECT_EQ(screen.cell(4, 5).style, cell_style(classic.bar_fg, classic.bar_bg, true));  // banner
    // The banner text ends at column 23. Column 60 on the same row has the plain style, so the
    // emphasis covers the words and not the whole row.
    EXPECT_EQ(screen.cell(60, 5).style, cell_style(NamedColor::White, classic.bar_bg));
    EXPECT_EQ(screen.cell(4, 7).style, cell_style(NamedColor::White, classic.bar_bg));
    // Help takes no text input, so no cursor may be left showing.
    EXPECT_FALSE(screen.screen().cursor().has_value());
}

// On a small frame the popup leaves a margin of one cell on each side. Eight inner rows remain, so
// the help ends with the "h/l views" line and the closing hint is not visible.
TEST(HelpOverlay, ShrinksTo58By10AtColumn1Row1OnA60By12Frame) {
    AppFixture fixture;
    App& app = fixture.start();
    // Must be set before the draw, which is when the palette is chosen.
    app.preferences.theme = "mono";
    app.mode = Mode::Help{};
    OverlayScreen screen(60, 12);
    screen.draw(app);

    EXPECT_EQ(screen.region({1, 1, 58, 10}), boxed(58, 10, " Help ", kHelpLines));
    EXPECT_TRUE(screen.untouched_outside({1, 1, 58, 10}));
    const ThemePalette mono = theme_palette("mono");
    EXPECT_EQ(screen.cell(1, 1).style, cell_style(mono.bar_fg, mono.bar_bg));
    // Row 4 is the third help line: border on row 1, banner on 2, a blank on 3.
    EXPECT_EQ(screen.cell(2, 4).style, cell_style(NamedColor::White, mono.bar_bg));
}

// One table for the popups that are only a title and fixed lines. Each is drawn on a 100 by 30
// frame and must be centred there.
TEST(TextOverlays, ShowTheirTitlesAndLines) {
    struct Case {
        const char* name;
        Mode mode;
        std::size_t width, height;
        std::string title;
        std::vector<std::string> lines;
    };
    // The confirm case pairs a question about a view with the action for emptying the trash. Only
    // the message is drawn, so the action does not matter here. In the same way "%K" does not
    // appear in the key prompt.
    const Case cases[] = {
        {"menu", Mode::Menu{}, 64, 17, " Zelvor Quandrel Menu ", kMenuLines},
        {"confirm",
         Mode::Confirm{"Delete view Inbox?", ConfirmAction{ConfirmAction::EmptyTrash{}}},
         66,
         7,
         " Confirm ",
         {"Delete view Inbox?", "", "Enter/Y confirms · N/Esc cancels"}},
        {"key prompt",
         Mode::MacroGetKey{"%K"},
         58,
         7,
         " Macro Input ",
         {"Press a key for the macro, or Esc to cancel"}},
        {"macro box",
         Mode::MacroBox{"Note", "Saved."},
         70,
         9,
         " Note ",
         {"Saved.", "", "Press any key to continue the macro"}},
    };
    for (const auto& c : cases) {
        AppFixture fixture;
        App& app = fixture.start();
        app.mode = c.mode;
        OverlayScreen screen(100, 30);
        screen.draw(app);
        // Integer division puts the odd row or column after the popup: the menu is at (100 - 64) /
        // 2 = 18 and (30 - 17) / 2 = 6.
        const tui::Rect area{static_cast<std::uint16_t>((100 - c.width) / 2),
                             static_cast<std::uint16_t>((30 - c.height) / 2),
                             static_cast<std::uint16_t>(c.width),
                             static_cast<std::uint16_t>(c.height)};
        EXPECT_EQ(screen.region(area), boxed(c.width, c.height, c.title, c.lines)) << c.name;
        EXPECT_TRUE(screen.untouched_outside(area)) << c.name;
        // Drawing these popups must register no rows for the mouse to hit.
        EXPECT_TRUE(app.hit_areas.popup_rows.empty()) << c.name;
    }
}

TEST(TextOverlays, MenuHasFourteenLines) {
    // The two iterators come from separate calls, so menu_lines() has to refer to the same storage
    // each time.
    EXPECT_EQ(std::vector<std::string>(ui::menu_lines().begin(), ui::menu_lines().end()),
              kMenuLines);
}

TEST(MacroBoxOverlay, WrapsTheMessageAtWordsAndShowsLineFeedsAsBlanks) {
    AppFixture fixture;
    App& app = fixture.start();
    // 68 inner columns: the message breaks before "column" and keeps its leading blanks.
    app.mode = Mode::MacroBox{"Report\nready",
                              "  The quick brown fox jumps over the lazy dog and keeps running "
                              "column\nafter column"};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // The first line is 63 columns with its two leading blanks, and " column" would make it 70,
    // over the 68 available. The line feed counts as a blank, so "after column" continues the
    // second line instead of starting a third.
    EXPECT_EQ(screen.region({5, 7, 70, 9}),
              boxed(70, 9, " Report ready ",
                    {"  The quick brown fox jumps over the lazy dog and keeps running",
                     "column after column", "", "Press any key to continue the macro"}));
}

TEST(MacroBoxOverlay, ALongMessageIsCutAboveTheLastLine) {
    AppFixture fixture;
    App& app = fixture.start();
    // Seven inner lines: five for the message, a blank, then the way on.
    std::string message;
    // 80 words need more than five lines. The first line takes 11 words and each later one 9, so
    // the fifth runs from word39 to word47.
    for (int word = 1; word <= 80; ++word) message += "word" + std::to_string(word) + " ";
    app.mode = Mode::MacroBox{"Long", message};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // Index 0 is the top border, 1 to 5 are the message, 6 is the blank, 7 the closing line and 8
    // the bottom border.
    const std::vector<std::string> region = screen.region({5, 7, 70, 9});
    EXPECT_EQ(region.at(7),
              "│Press any key to continue the macro                                 │");
    EXPECT_EQ(region.at(6), "│" + std::string(68, ' ') + "│");
    // The "…" shows that text was dropped. It must fit in the 68 columns together with the last
    // word kept.
    EXPECT_EQ(region.at(5),
              "│word39 word40 word41 word42 word43 word44 word45 word46 word47…     │");
    EXPECT_EQ(region.at(1),
              "│word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11 │");

    // A no-break space holds its words on one line: "10\u00a0km" is not split.
    app.mode = Mode::MacroBox{"Trip", std::string(60, 'x') + " go 10\u00a0km"};
    screen.draw(app);
    EXPECT_EQ(screen.region({5, 7, 70, 9}), boxed(70, 9, " Trip ",
                                                  {std::string(60, 'x') + " go", "10\u00a0km", "",
                                                   "Press any key to continue the macro"}));
}

TEST(TextOverlays, ControlCharactersDrawAsReplacementCells) {
    AppFixture fixture;
    App& app = fixture.start();
    // ESC [2J is the terminal sequence that erases the display. Sent through unchanged, it would
    // wipe the screen instead of being shown.
    app.mode = Mode::Confirm{"Delete \x1b[2J?", ConfirmAction{ConfirmAction::EmptyTrash{}}};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    // The three bytes are U+FFFD in UTF-8. It replaces only the escape character; the printable
    // rest stays as ordinary text.
    EXPECT_NE(screen.row(9).find("│Delete \xEF\xBF\xBD[2J?"), std::string::npos) << screen.row(9);
    // Checks the bytes sent to the terminal as well as the cells. The "?" from the message is
    // included so that a plain erase sequence belonging to the frame would not match.
    EXPECT_EQ(screen.screen().last_output().find("\x1b[2J?"), std::string::npos);
}

TEST(RuleConflictsOverlay, ListsConflictsNewestFirstAndSizesToThem) {
    {
        AppFixture fixture;
        App& app = fixture.start();
        app.mode = Mode::RuleConflicts{};
        OverlayScreen screen(100, 30);
        screen.draw(app);
        EXPECT_EQ(screen.region({5, 11, 90, 7}),
                  boxed(90, 7, " Rule Conflicts  (any key closes) ", {"No rule conflicts."}));
    }
    AppFixture fixture;
    std::vector<std::int64_t> ids;
    // The line feed in each item text must come out as a blank in the list: "Task\n7" is shown as
    // "Task 7".
    for (int k = 0; k < 30; ++k) ids.push_back(fixture.add_item("Task\n" + std::to_string(k)));
    App& app = fixture.start();
    for (int k = 0; k < 30; ++k) {
        auto insert = app.document.connection().prepare(
            "INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES(?1,?2,?3)");
        ASSERT_TRUE(insert.ok()) << insert.error().chain_text();
        // The index becomes the minute, padded to two digits so that the times also sort correctly
        // as text. Conflict 29 is the newest.
        insert->bind_all(
            ids[k], "did not settle",
            "2026-12-26T10:" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ":00+00:00");
        ASSERT_TRUE(insert->run().ok());
    }
    app.mode = Mode::RuleConflicts{};
    OverlayScreen screen(100, 40);
    screen.draw(app);
    // 22 rows on a tall frame, the first 20 conflicts (newest first).
    const tui::Rect area{5, 9, 90, 22};
    std::vector<std::string> lines;
    // The 20 inner rows take conflicts 29 down to 10. The ten oldest are left out.
    for (int k = 29; k >= 10; --k) {
        lines.push_back("#" + std::to_string(ids[k]) + " Task " + std::to_string(k) +
                        " — did not settle");
    }
    EXPECT_EQ(screen.region(area), boxed(90, 22, " Rule Conflicts  (any key closes) ", lines));
    EXPECT_TRUE(screen.untouched_outside(area));
}

TEST(ItemFormOverlay, ShowsLabelsAndValuesWithTheSelectedFieldHighlighted) {
    AppFixture fixture;
    App& app = fixture.start();
    // The last value selects field 1, the "When" field. No item is added in this test; the form is
    // drawn from the texts given here.
    app.mode = Mode::ItemForm{7, {"2", "tomorrow 9am", "", "weekly"}, 1};
    OverlayScreen screen(80, 24);
    screen.draw(app);
    const tui::Rect area{1, 4, 78, 16};
    EXPECT_EQ(screen.region(area), boxed(78, 16, " Item Properties ",
                                         {"Priority (1 highest)", "> 2", "When (phrase or RFC3339)",
                                          "> tomorrow 9am", "Alarm (phrase or RFC3339)", "> ",
                                          "Recurrence (daily/weekly/monthly/every N days)",
                                          "> weekly", "", "Tab fields · Enter save · Esc cancel"}));
    const ThemePalette classic = theme_palette("classic");
    // Field k has its label on row 5 + 2k and its value on row 6 + 2k, so the selected field 1 is
    // on rows 7 and 8.
    EXPECT_EQ(screen.cell(2, 5).style, cell_style(classic.bar_fg, classic.bar_bg));  // label
    EXPECT_EQ(screen.cell(2, 7).style, cell_style(NamedColor::Yellow, classic.bar_bg));
    EXPECT_EQ(screen.cell(2, 6).style, cell_style(NamedColor::White, classic.bar_bg));  // value
    EXPECT_EQ(screen.cell(2, 8).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));  // selected value
    // "> tomorrow 9am" is 14 columns wide, from 2 to 15, so this is its last character: the
    // highlight covers the value to its end.
    EXPECT_EQ(screen.cell(15, 8).style,
              cell_style(classic.selection_fg, classic.selection_bg, true));
}

}  // namespace
}  // namespace zq
