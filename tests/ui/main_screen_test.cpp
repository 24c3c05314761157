// The main screen drawn into the headless screen: whole-frame snapshots at the
// sizes that matter, the table with sections, footers and percent cells, the
// markers, the datebook, scrolling, the hit areas and the styles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/main_screen_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/theme.hpp"

namespace zq {
namespace {

using testing_support::exec;

// Expected colours are read from the palette itself, so the style checks below state which role a
// cell plays (bar, list, heading, selection) and not a fixed colour value.
const ThemePalette kClassic = theme_palette("classic");

// An App with a short document path in the title, drawn at a chosen size.
class MainScreen : public testing_support::MainScreenFixture {
protected:
    // Column first, then row, both counted from 0. The answer describes the latest draw, so call
    // it after draw() and again after each redraw.
    const tui::CellStyle& style_at(std::uint16_t x, std::uint16_t y) const {
        return screen.cell(x, y).style;
    }
    std::int64_t add_item(const std::string& text) { return fixture.add_item(text); }
    // Passes no id, so a new view is stored. A failure is recorded without ending the test and
    // gives 0; show_view() then stops on the missing name.
    std::int64_t save_view(const std::string& name, const std::string& kind,
                           const std::string& filter_value, const std::string& sort_key,
                           const std::string& columns, const std::string& sections) {
        auto id = fixture.document().save_view(std::nullopt, name, kind, filter_value, sort_key,
                                               true, "", columns, sections);
        EXPECT_TRUE(id.ok()) << (id ? "" : id.error().chain_text());
        return id ? *id : 0;
    }
    // The order matters: the first reload brings a view just saved into app.views, where its index
    // can be found by name, and the second loads the content for that index. If no name matches,
    // the index stays as it was and the last check fails. These ASSERTs leave only this helper,
    // not the test that called it.
    void show_view(const std::string& name) {
        App& app = fixture.app();
        ASSERT_TRUE(app.reload().ok());
        for (std::size_t i = 0; i < app.views.size(); ++i)
            if (app.views[i].name == name) app.view_index = i;
        ASSERT_TRUE(app.reload().ok());
        ASSERT_EQ(app.current_view().name, name);
    }
};

TEST_F(MainScreen, EmptyDocumentAt80x24) {
    start();
    draw(80, 24);
    std::vector<std::string> expected{
        "File: plan.qdrl                                                 2026-12-26 10:00",
        "View: All Items",
        " All Items   Tasks   Upcoming   Recently Done   Datebook   Trash",
        "  No items. Press Insert or n to capture one.",
    };
    // Four rows are given above; growing to 21 adds the blank rows 4 to 20 of the list band. The
    // status line and the two command bar rows then make 24.
    expected.resize(21);
    expected.push_back(
        " Ready — capture first, organize later                   0 item(s)  Cell: Items");
    expected.push_back(
        "   F1      F2      F3      F4      F5      F6      F7      F8      F9     F10");
    expected.push_back(
        "  Help    Edit  Choices   Done    Note   Props    Mark   Vw Mgr Cat Mgr   Menu");
    EXPECT_EQ(lines(), expected);

    // Title bar white on bar_bg, bold; the current tab reversed; the gap between
    // tabs and the list in list_bg; the status line in bar_fg, not bold.
    EXPECT_EQ(style_at(0, 0), (tui::CellStyle{tui::NamedColor::White, kClassic.bar_bg, true}));
    EXPECT_EQ(style_at(79, 1), (tui::CellStyle{tui::NamedColor::White, kClassic.bar_bg, true}));
    EXPECT_EQ(style_at(1, 2).fg, kClassic.bar_bg);
    EXPECT_EQ(style_at(1, 2).bg, tui::Color(tui::NamedColor::White));
    EXPECT_TRUE(style_at(1, 2).bold);
    // The first tab covers columns 0 to 10, so column 11 is the one-cell gap before the next tab.
    EXPECT_EQ(style_at(11, 2).bg, kClassic.list_bg);
    EXPECT_EQ(style_at(13, 2), (tui::CellStyle{tui::NamedColor::White, kClassic.bar_bg, false}));
    EXPECT_EQ(style_at(70, 2).bg, kClassic.list_bg);
    EXPECT_EQ(style_at(2, 3), (tui::CellStyle{kClassic.heading_fg, kClassic.list_bg, false}));
    EXPECT_EQ(style_at(79, 20).bg, kClassic.list_bg);
    EXPECT_EQ(style_at(0, 21), (tui::CellStyle{kClassic.bar_fg, kClassic.bar_bg, false}));
    EXPECT_EQ(style_at(40, 23), (tui::CellStyle{tui::NamedColor::White, kClassic.bar_bg, false}));

    const HitAreas& hits = fixture.app().hit_areas;
    EXPECT_EQ(hits.view_tabs.size(), 6u);
    // A tab is its name with a blank on each side: "All Items" has 9 letters and takes 11 columns.
    // After the gap "Tasks" starts at 12 and takes 5 + 2 = 7.
    EXPECT_EQ(hits.view_tabs[0], (tui::Rect{0, 2, 11, 1}));
    EXPECT_EQ(hits.view_tabs[1], (tui::Rect{12, 2, 7, 1}));
    EXPECT_TRUE(hits.item_rows.empty());
    EXPECT_TRUE(hits.column_areas.empty());
    ASSERT_EQ(hits.function_keys.size(), 10u);
    // The tenth tile starts at 9 * 80 / 10 = 72 and is two rows high, so the key name and its
    // label below are one target.
    EXPECT_EQ(hits.function_keys[9], (tui::Rect{72, 22, 8, 2}));
}

TEST_F(MainScreen, TooSmallFramesShowOnlyTheMessage) {
    add_item("Something");
    App& app = start();
    // A normal draw first fills the hit areas. Without it the later comparison with an empty
    // HitAreas would prove nothing about clearing them.
    draw(80, 24);
    ASSERT_FALSE(app.hit_areas.item_rows.empty());
    struct Size {
        std::uint16_t width, height;
        const char* first_line;
    };
    // One column too narrow, one row too low, and both at once. The message is 36 cells wide and
    // centred: (39 - 36) / 2 = 1 blank and (80 - 36) / 2 = 22 blanks. At 20 columns it has no
    // margin and is cut at the edge.
    const Size sizes[] = {
        {39, 30, " Zelvor Quandrel needs at least 40×10"},
        {80, 9, "                      Zelvor Quandrel needs at least 40×10"},
        {20, 5, "Zelvor Quandrel need"},
    };
    for (const Size& size : sizes) {
        // Set again on each pass: an open overlay must not show over the message, and the popup
        // row pushed by hand must be gone after the draw.
        app.mode = Mode::Help{};
        app.hit_areas.popup_rows.push_back(tui::Rect{1, 1, 5, 1});
        draw(size.width, size.height);
        std::vector<std::string> expected(size.height);
        expected[0] = size.first_line;
        EXPECT_EQ(lines(), expected) << size.width << "x" << size.height;
        // ASSERT stops at the first wrong cell; EXPECT would report up to a thousand or more
        // failures for a single wrong background.
        for (std::uint16_t y = 0; y < size.height; ++y)
            for (std::uint16_t x = 0; x < size.width; ++x)
                ASSERT_EQ(style_at(x, y).bg, kClassic.bar_bg) << x << "," << y;
        EXPECT_EQ(style_at(5, 0).fg, kClassic.bar_fg);
        // Nothing on a too-small screen can be clicked.
        EXPECT_EQ(app.hit_areas, HitAreas{});
    }
}

TEST_F(MainScreen, SmallestFullScreenWithAndWithoutTheCommandBar) {
    for (int i = 0; i < 8; ++i) add_item("Item " + std::to_string(i));
    App& app = start();
    // The ten rows are two of title, one of tabs, four of list, one of status and two of command
    // bar. The column header takes one list row, which leaves three items. A fourth tab would
    // start at column 31 and need 15 columns, so it is left out.
    draw(40, 10);
    // Narrower than 70: only the item and when columns (28 and 11 wide); the
    // status texts no longer fit and are cut at the edge.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "File: plan.qdrl         2026-12-26 10:00",
                           "View: All Items",
                           " All Items   Tasks   Upcoming",
                           "Items                        When",
                           "• Item 0",
                           "• Item 1",
                           "• Item 2",
                           " Ready — capture first, organize later8",
                           " F1  F2  F3  F4  F5  F6  F7  F8  F9 F10",
                           "HelpEditChoiDoneNotePropMarkVw MCat Menu",
                       }));
    EXPECT_EQ(app.hit_areas.item_rows.size(), 3u);
    EXPECT_EQ(app.hit_areas.view_tabs.size(), 3u);

    // Without the command bar the two title rows go too: the tabs move up to row 0 and the list
    // band grows from four rows to six, the header and five items. The two bottom rows stay blank
    // on black and have no key areas.
    app.preferences.show_command_bar = false;
    draw(40, 10);
    const std::vector<std::string> shown = lines();
    EXPECT_EQ(shown[0], " All Items   Tasks   Upcoming");
    EXPECT_EQ(shown[1], "Items                        When");
    EXPECT_EQ(shown[6], "• Item 4");
    EXPECT_EQ(shown[8], "");
    EXPECT_EQ(shown[9], "");
    EXPECT_EQ(app.hit_areas.item_rows.size(), 5u);
    EXPECT_TRUE(app.hit_areas.function_keys.empty());
    EXPECT_EQ(style_at(3, 8).bg, tui::Color(tui::NamedColor::Black));
    EXPECT_EQ(style_at(3, 9).bg, tui::Color(tui::NamedColor::Black));
}

TEST_F(MainScreen, SixtyColumnsShowTheItemAndWhenColumns) {
    const std::int64_t id = add_item("Call Mira tomorrow at 3pm");
    App& app = start();
    // Columns are numbered as the view defines them, hidden ones included. The when column is
    // therefore 2 although it is the second one drawn, and the hit areas below carry the same
    // numbers, 0 and 2.
    app.selected_column = 2;
    draw(60, 24);
    // U = 59, weights 48 and 20: 41 and 17, the first taking the one left over.
    EXPECT_EQ(line(3), "Items                                      When");
    EXPECT_EQ(line(4), "• Call Mira tomorrow at 3pm                2026-12-27 15:00");
    ASSERT_EQ(app.hit_areas.column_areas.size(), 2u);
    // A column area spans the whole list band, rows 3 to 20, header included. The width is 41 plus
    // the spare column, and the gap at column 42 belongs to neither area.
    EXPECT_EQ(app.hit_areas.column_areas[0], (std::pair{tui::Rect{0, 3, 42, 18}, std::size_t{0}}));
    EXPECT_EQ(app.hit_areas.column_areas[1], (std::pair{tui::Rect{43, 3, 17, 18}, std::size_t{2}}));
    ASSERT_EQ(app.hit_areas.item_rows.size(), 1u);
    EXPECT_EQ(app.hit_areas.item_rows[0], (std::pair{tui::Rect{0, 4, 60, 1}, id}));
    // The selected cell (the when column of the current row) alone is highlighted.
    EXPECT_EQ(style_at(43, 4),
              (tui::CellStyle{kClassic.selection_fg, kClassic.selection_bg, true}));
    EXPECT_EQ(style_at(59, 4).bg, kClassic.selection_bg);
    EXPECT_EQ(style_at(42, 4), (tui::CellStyle{kClassic.list_fg, kClassic.list_bg, false}));
    EXPECT_EQ(style_at(0, 4), (tui::CellStyle{kClassic.list_fg, kClassic.list_bg, false}));
    EXPECT_EQ(style_at(0, 3), (tui::CellStyle{kClassic.heading_fg, kClassic.list_bg, true}));
    EXPECT_TRUE(line(21).ends_with("1 item(s)  Cell: When")) << line(21);
}

TEST_F(MainScreen, SectionsWithACollapsedOneFootersAndPercentCells) {
    ASSERT_TRUE(fixture.document()
                    .save_category(std::nullopt, "Hours", std::nullopt, "numeric", "", false)
                    .ok());
    const std::int64_t a = add_item("Alpha");
    const std::int64_t b = add_item("Bravo");
    const std::int64_t c = add_item("Charlie");
    // Written straight to the table before start(), so the App loads the new priorities. Charlie
    // keeps a priority that does not match the first section.
    exec(fixture.document(), "UPDATE items SET priority = 1 WHERE text IN ('Alpha', 'Bravo')");
    App& app = start();
    const std::int64_t hours = find_category_by_name(app.categories, "Hours")->id;
    // The values 2 and 6 add up to 8, which gives the footer's total and the shares 2 / 8 = 25%
    // and 6 / 8 = 75%. Charlie gets no value, so its cells stay blank and add nothing to the
    // total.
    ASSERT_TRUE(app.document.set_category_value(a, hours, 2.0, std::nullopt).ok());
    ASSERT_TRUE(app.document.set_category_value(b, hours, 6.0, std::nullopt).ok());
    // The single numeric column is drawn as two, the value and its share of the total. The three
    // sections cover an open one, a collapsed one and one without a filter, which repeats items of
    // the first.
    save_view("Split", "list", "", "manual",
              "item:30:Task,numeric[Hours]:10:Hours:sum::0:dot:comma:minus:percent:right",
              "Urgent|priority <= 2;Later|priority > 2|collapsed;Everything|");
    show_view("Split");
    app.selected_row = 1;
    app.selected_column = 1;
    draw(80, 24);
    // Weights 30, 10 and 10 over 78 columns: 46, 15 and 15, the first taking 2
    // more; the footer's text stands under its own column.
    const std::string header =
        "Task                                             Hours           Hours %";
    const std::vector<std::string> shown = lines();
    EXPECT_EQ(
        std::vector<std::string>(shown.begin() + 3, shown.begin() + 15),
        (std::vector<std::string>{
            "── ▾ Urgent",
            header,
            "• Alpha                                                        2          25.00%",
            "• Bravo                                                        6          75.00%",
            "                                                 Total 8",
            "── ▸ Later",
            "── ▾ Everything",
            header,
            "• Alpha                                                        2          25.00%",
            "• Bravo                                                        6          75.00%",
            "• Charlie",
            "                                                 Total 8",
        }));
    // Bravo's row in both sections; only its first row is current (the one
    // moved to), its selected cell is the Hours cell, the percent companion
    // next to it stays plain.
    ASSERT_EQ(app.hit_areas.item_rows.size(), 5u);
    // Items appear once for each open section that shows them, so an id can occur twice here. The
    // collapsed section adds no rows.
    EXPECT_EQ(app.hit_areas.item_rows[1].second, b);
    EXPECT_EQ(app.hit_areas.item_rows[3].second, b);
    EXPECT_EQ(app.hit_areas.item_rows[4].second, c);
    EXPECT_EQ(style_at(50, 6).bg, kClassic.selection_bg);
    EXPECT_EQ(style_at(70, 6).bg, kClassic.list_bg);
    EXPECT_EQ(style_at(50, 12).bg, kClassic.list_bg);
    EXPECT_EQ(style_at(50, 5).bg, kClassic.list_bg);
    ASSERT_EQ(app.hit_areas.column_areas.size(), 3u);
    // The percent column is the third area but carries index 1, the same as Hours, since both
    // belong to one column of the view. It starts at 48 + 1 + 15 + 1 = 65.
    EXPECT_EQ(app.hit_areas.column_areas[2], (std::pair{tui::Rect{65, 3, 15, 18}, std::size_t{1}}));
    EXPECT_FALSE(style_at(0, 5).bold);
    EXPECT_TRUE(style_at(0, 3).bold);
    EXPECT_TRUE(style_at(49, 7).bold);
}

TEST_F(MainScreen, MarkersCategoriesNotesAndLineFeeds) {
    const std::int64_t marked_done = add_item("Marked and done");
    const std::int64_t done = add_item("Done waiting");
    const std::int64_t waiting = add_item("Waiting");
    const std::int64_t other = add_item("Other");
    // The item is renamed here, so from now on it is reached through its id in `other` and no
    // longer by its text.
    exec(fixture.document(),
         "UPDATE items SET note = 'a' || char(10) || 'b', text = 'Two' || char(10) || 'lines' "
         "WHERE text = 'Other'");
    // The states overlap on purpose to show which marker wins. The first item is done and later
    // marked, the second is done and also waits for `other`, the third only waits. Expected are
    // the mark for the first, the tick for the second and the hollow dot for the third.
    ASSERT_TRUE(fixture.document().toggle_done({marked_done, done}, fixture.clock().now).ok());
    ASSERT_TRUE(fixture.document().toggle_prerequisite(done, other).ok());
    ASSERT_TRUE(fixture.document().toggle_prerequisite(waiting, other).ok());
    ASSERT_TRUE(
        fixture.document()
            .save_category(std::nullopt, "Home, garden", std::nullopt, "standard", "", false)
            .ok());
    // One category name contains a comma, so the expected cell shows that names are set apart by a
    // leading dot and that such a name stays in one piece.
    exec(fixture.document(),
         "INSERT INTO item_categories(item_id, category_id, assignment) SELECT " +
             std::to_string(other) +
             ", id, 'explicit' FROM categories WHERE name IN ('Home, garden', 'Calls')");
    save_view("Notes", "list", "", "manual", "item:30:Item,categories:30:Cats,note:18:Note", "");
    App& app = start();
    show_view("Notes");
    app.marked.insert(marked_done);
    // Replaces the bullet of ordinary rows alone; the marked, done and waiting rows below keep
    // their own symbols.
    app.preferences.item_marker = "-";
    // Past the four items of the view, which keeps the highlight off the rows whose plain colours
    // are checked below.
    app.selected_row = 9;
    app.status = "First" + std::string(1, '\n') + "second";
    draw(80, 24);
    EXPECT_EQ(line(4).substr(0, 20), "◆ Marked and done");
    EXPECT_EQ(line(5).substr(0, 20), "✓ Done waiting");
    EXPECT_EQ(line(6).substr(0, 20), "◦ Waiting");
    EXPECT_EQ(line(7), "- Two lines                    ·Calls ·Home, garden ·Tasks    a b");
    EXPECT_EQ(style_at(0, 5).fg, tui::Color(tui::NamedColor::DarkGray));
    EXPECT_EQ(style_at(0, 6).fg, kClassic.list_fg);
    EXPECT_TRUE(line(21).starts_with(" First second ")) << line(21);

    // Only the preference changes between the two draws. A line feed in a cell is drawn as a blank
    // without it and as a return sign followed by a blank with it, so the cell stays on one line
    // either way.
    app.preferences.show_carriage_returns = true;
    draw(80, 24);
    EXPECT_TRUE(line(7).ends_with(" a↵ b")) << line(7);
}

TEST_F(MainScreen, DatebookInTheLongFormatWithTheTwelveHourClock) {
    exec(fixture.document(),
         "INSERT INTO items(text, note, priority, when_at, created_at, updated_at, sort_order) "
         "VALUES ('Dentist', '', 3, '2027-01-05T09:05:00+00:00', 'x', 'x', 1),"
         "('Lunch', '', 3, '2027-01-05T13:30:00+00:00', 'x', 'x', 2),"
         "('Flight', '', 3, '2027-01-06T07:00:00+00:00', 'x', 'x', 3)");
    App& app = start();
    app.preferences.date_format = "long";
    app.preferences.clock_24h = false;
    show_view("Datebook");
    app.selected_row = 1;
    draw(80, 24);
    EXPECT_TRUE(line(0).ends_with(" Dec 26, 2026 10:00am")) << line(0);
    const std::vector<std::string> shown = lines();
    EXPECT_EQ(
        std::vector<std::string>(shown.begin() + 3, shown.begin() + 9),
        (std::vector<std::string>{"── Jan 5, 2027 ──", "  9:05am  • Dentist", "  1:30pm  • Lunch",
                                  "── Jan 6, 2027 ──", "  7:00am  • Flight", ""}));
    EXPECT_EQ(style_at(0, 3), (tui::CellStyle{kClassic.heading_fg, kClassic.list_bg, true}));
    // The selected datebook line is highlighted without bold, unlike a selected table cell.
    EXPECT_EQ(style_at(2, 5),
              (tui::CellStyle{kClassic.selection_fg, kClassic.selection_bg, false}));
    EXPECT_EQ(style_at(2, 4), (tui::CellStyle{kClassic.list_fg, kClassic.list_bg, false}));
    ASSERT_EQ(app.hit_areas.item_rows.size(), 3u);
    EXPECT_EQ(app.hit_areas.item_rows[2].first, (tui::Rect{0, 7, 80, 1}));
    EXPECT_TRUE(app.hit_areas.column_areas.empty());

    // The datebook scrolls by lines to keep the selected line in the band; lines
    // outside it are neither drawn nor clickable (the list band of 40x10 has 4
    // lines).
    app.selected_row = 2;
    draw(40, 10);
    EXPECT_EQ(app.scroll_top, 1u);
    EXPECT_EQ(line(3), "  9:05am  • Dentist");
    EXPECT_EQ(line(5), "── Jan 6, 2027 ──");
    EXPECT_EQ(line(6), "  7:00am  • Flight");
    ASSERT_EQ(app.hit_areas.item_rows.size(), 3u);
    EXPECT_EQ(app.hit_areas.item_rows[2].first, (tui::Rect{0, 6, 40, 1}));
}

TEST_F(MainScreen, ScrollingCountsHeadersAndSectionLines) {
    for (int i = 0; i < 10; ++i) add_item("Item " + std::to_string(i));
    App& app = start();
    // The list band of 40x10 holds 4 lines: the header, then items.
    app.selected_row = 5;
    draw(40, 10);
    EXPECT_EQ(app.scroll_top, 3u);
    EXPECT_EQ(line(3), "• Item 2");
    EXPECT_EQ(line(6), "• Item 5");
    ASSERT_EQ(app.hit_areas.item_rows.size(), 4u);
    EXPECT_EQ(app.hit_areas.item_rows[0], (std::pair{tui::Rect{0, 3, 40, 1}, app.items[2].id}));
    app.selected_row = 4;
    draw(40, 10);
    EXPECT_EQ(app.scroll_top, 3u);
    app.selected_row = 0;
    draw(40, 10);
    EXPECT_EQ(app.scroll_top, 1u);
    EXPECT_EQ(line(3), "• Item 0");

    save_view("Halves", "list", "", "manual", "item:30:Item,when:20:When,priority:5:P",
              "Low|priority < 3;All|");
    show_view("Halves");
    app.scroll_top = 0;
    app.selected_row = 1;
    // Section line, empty section's header, section line, header, item 0, item 1.
    draw(40, 10);
    EXPECT_EQ(app.scroll_top, 2u);
    EXPECT_EQ(lines()[3], "── ▾ All");
    EXPECT_EQ(lines()[6], "• Item 1");
}

TEST_F(MainScreen, TabsAndTiles) {
    App& app = start();
    app.view_index = 1;
    ASSERT_TRUE(app.document
                    .save_view(std::nullopt, "A view name of 25 letters", "list", "", "manual",
                               true, "", "", "")
                    .ok());
    ASSERT_TRUE(app.reload().ok());
    // The narrowest frame that holds the seventh tab: it starts at column 66 and takes 20, which
    // ends exactly at 86.
    draw(86, 24);
    // 25 letters get a 20-column tab: a blank and the first 19 letters.
    EXPECT_EQ(
        line(2),
        " All Items   Tasks   Upcoming   Recently Done   Datebook   Trash   A view name of 25 l");
    ASSERT_EQ(app.hit_areas.view_tabs.size(), 7u);
    EXPECT_EQ(app.hit_areas.view_tabs[6], (tui::Rect{66, 2, 20, 1}));
    EXPECT_EQ(style_at(13, 2).bg, tui::Color(tui::NamedColor::White));
    EXPECT_EQ(line(1), "View: Tasks");
    // A tab that does not fit is neither drawn nor clickable.
    draw(85, 24);
    EXPECT_EQ(app.hit_areas.view_tabs.size(), 6u);
    EXPECT_EQ(line(2), " All Items   Tasks   Upcoming   Recently Done   Datebook   Trash");
    // Tiles start at floor(k * 85 / 10).
    std::vector<std::uint16_t> starts;
    for (const tui::Rect& tile : app.hit_areas.function_keys) starts.push_back(tile.x);
    EXPECT_EQ(starts, (std::vector<std::uint16_t>{0, 8, 17, 25, 34, 42, 51, 59, 68, 76}));
    // The last tile runs from 76 to the right edge at 85. Tile widths vary between 8 and 9, so the
    // rounding leaves no gap between them.
    EXPECT_EQ(app.hit_areas.function_keys[9].width, 9);
}

TEST_F(MainScreen, TitleBarDescriptionSearchLearnAndAlarms) {
    add_item("Ring the plumber");
    exec(fixture.document(), "UPDATE items SET alarm_at = '2026-12-26T09:00:00+00:00'");
    App& app = start();
    app.settings.description = "Home";
    app.search = "plumb";
    app.learn = LearnRecorder{"Tidy", "", 1};
    draw(80, 24);
    EXPECT_EQ(line(0),
              "File: plan.qdrl — Home                                 2026-12-26 10:00  ALARM:1");
    EXPECT_EQ(line(1), "View: All Items  /plumb  LEARN:Tidy");

    // Counted again after a change, and otherwise only once the clock reaches
    // the next alarm or goes back: a row written behind the App's back shows
    // only then.
    exec(app.document, "UPDATE items SET alarm_at = '2026-12-26T10:00:30+00:00'");
    // The alarm now lies 30 seconds ahead of the clock. The change mark forces a new count, which
    // finds none due.
    app.mark_content_changed();
    draw(80, 24);
    EXPECT_EQ(line(0).find("ALARM"), std::string::npos) << line(0);
    const std::string past_alarm =
        "INSERT INTO items(text, note, priority, alarm_at, created_at, updated_at, sort_order) "
        "VALUES('Two', '', 3, '2026-12-26T08:00:00+00:00', 'x', 'x', 9)";
    exec(app.document, past_alarm);
    // 10:00:20 is still before the next alarm at 10:00:30, so the overdue row just inserted is not
    // noticed yet.
    fixture.clock().advance(std::chrono::seconds(20));
    draw(80, 24);
    EXPECT_EQ(line(0).find("ALARM"), std::string::npos) << line(0);
    // The clock reaches 10:00:30 exactly, and an alarm counts from that very second. The new count
    // finds the plumber and the inserted row, 2 in all.
    fixture.clock().advance(std::chrono::seconds(10));
    draw(80, 24);
    EXPECT_TRUE(line(0).ends_with("  ALARM:2")) << line(0);
    exec(app.document, past_alarm);
    exec(app.document, past_alarm);
    // No alarm lies ahead any more and the clock moves forwards, so the old count of 2 stands in
    // spite of the two new rows.
    fixture.clock().advance(std::chrono::seconds(5));
    draw(80, 24);
    EXPECT_TRUE(line(0).ends_with("  ALARM:2")) << line(0);
    // Set back before the last count: the plumber's alarm is to come again.
    fixture.clock().advance(std::chrono::seconds(-10));
    // At 10:00:25 the clock is behind the last count, which forces another. The three inserted
    // rows are due and the plumber's alarm is not, hence 3.
    draw(80, 24);
    EXPECT_TRUE(line(0).ends_with("  ALARM:3")) << line(0);
    // The clock does not move before the next draw and no change is marked, so the old count
    // remains until mark_content_changed() is called.
    exec(app.document, "UPDATE items SET alarm_at = NULL");
    draw(80, 24);
    EXPECT_TRUE(line(0).ends_with("  ALARM:3")) << line(0);
    app.mark_content_changed();
    draw(80, 24);
    EXPECT_EQ(line(0).find("ALARM"), std::string::npos) << line(0);

    // An empty search result.
    ASSERT_TRUE(app.reload().ok());
    app.search = "nothing like it";
    ASSERT_TRUE(app.reload().ok());
    draw(80, 24);
    EXPECT_EQ(line(3), "  No items match this search. Press Esc to clear it.");
}

TEST_F(MainScreen, RowsAreKeptUntilAChangeOrTheNextMinute) {
    add_item("Open");
    // Due 30 seconds after the fixture's clock, so the item is not overdue at the first draw and
    // the section shows its heading and column header alone.
    exec(fixture.document(), "UPDATE items SET when_at = '2026-12-26T10:00:30+00:00'");
    save_view("Late", "list", "", "manual", "item:30:Item", "Overdue|overdue");
    App& app = start();
    show_view("Late");
    draw(80, 24);
    EXPECT_EQ(lines()[4], "Item");
    EXPECT_EQ(lines()[5], "");
    // A copy of the key the rows were built under. An equal key after a later draw means the rows
    // were reused, a different one that they were built again.
    const auto key = cache.main.rows_key;
    // Half a minute later the item is overdue, but the rows stay until the minute turns.
    fixture.clock().advance(std::chrono::seconds(45));
    draw(80, 24);
    EXPECT_EQ(cache.main.rows_key, key);
    EXPECT_EQ(lines()[5], "");
    // The clock now stands at 10:01:00. The new minute gives a new key, and the item that has been
    // overdue for half a minute appears.
    fixture.clock().advance(std::chrono::seconds(15));
    draw(80, 24);
    EXPECT_NE(cache.main.rows_key, key);
    EXPECT_EQ(lines()[5], "• Open");
    // A change to the content rebuilds them at once.
    app.items[0].priority = 1;
    exec(app.document, "UPDATE views SET name = name");
    const auto before = cache.main.rows_key;
    // The clock stands still between this draw and the one before, so the new key cannot come from
    // the turn of the minute.
    app.mark_content_changed();
    draw(80, 24);
    EXPECT_NE(cache.main.rows_key, before);
}

TEST_F(MainScreen, ThemeColoursComeFromThePreferences) {
    add_item("Tinted");
    App& app = start();
    app.preferences.theme = "nord";
    const ThemePalette nord = theme_palette("nord");
    draw(80, 24);
    EXPECT_EQ(style_at(0, 0).bg, nord.bar_bg);
    // The selected cell takes the selection colours in bold, while column 60 of the same row,
    // checked next, keeps the plain list colours.
    EXPECT_EQ(style_at(2, 4), (tui::CellStyle{nord.selection_fg, nord.selection_bg, true}));
    EXPECT_EQ(style_at(60, 4), (tui::CellStyle{nord.list_fg, nord.list_bg, false}));
    EXPECT_EQ(style_at(0, 21).fg, nord.bar_fg);
}

}  // namespace
}  // namespace zq
