// The main screen as the user sees it, headless: the datebook scrolled to its
// end with its marks, rows of wide and combining text lined up in cells, a long
// title that keeps its clock, and the narrow band's columns.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "support/main_screen_fixture.hpp"
#include "support/result_checks.hpp"
#include "tui/screen.hpp"
#include "ui/display_text.hpp"
#include "ui/theme.hpp"

namespace zq {
namespace {

using testing_support::exec;
using testing_support::key;
using testing_support::succeeded;
using testing_support::value_of;

const ThemePalette kClassic = theme_palette("classic");

class MainScreenCells : public testing_support::MainScreenFixture {
protected:
    const tui::Cell& cell(std::uint16_t x, std::uint16_t y) const { return screen.cell(x, y); }
    void show_view(const std::string& name) {
        App& app = fixture.app();
        app.view_index = testing_support::view_named(app, name);
        ASSERT_TRUE(succeeded(app.reload()));
    }
};

TEST_F(MainScreenCells, DatebookScrolledToTheEndShowsMarksAndDoneItems) {
    // Ten days of three items: 40 lines for a band of 18.
    std::string values;
    for (int day = 1; day <= 10; ++day)
        for (int hour = 9; hour <= 11; ++hour)
            values += fmt::format(
                "{}('Task {}-{}', '', 3, '2027-01-{:02}T{:02}:00:00+00:00', "
                "'x', 'x', {})",
                values.empty() ? "" : ",", day, hour, day, hour, day * 100 + hour);
    exec(fixture.document(),
         "INSERT INTO items(text, note, priority, when_at, created_at, updated_at, sort_order) "
         "VALUES " +
             values);
    exec(fixture.document(),
         "UPDATE items SET done_at = '2026-12-25T08:00:00+00:00' WHERE text = 'Task 10-10'");
    App& app = start();
    auto id_of = [&](const std::string& text) {
        for (const Item& item : app.items)
            if (item.text == text) return item.id;
        ADD_FAILURE() << text;
        return std::int64_t{0};
    };
    show_view("Datebook");
    ASSERT_EQ(app.items.size(), 30u);
    ASSERT_TRUE(succeeded(app.document.toggle_prerequisite(id_of("Task 9-11"), id_of("Task 9-9"))));
    app.marked = {id_of("Task 10-9"), id_of("Task 10-11")};
    app.mark_content_changed();
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::End))));
    draw(80, 24);

    EXPECT_EQ(app.scroll_top, 22u);
    const std::vector<std::string> shown = lines();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.begin() + 21),
              (std::vector<std::string>{
                  "  10:00  • Task 6-10", "  11:00  • Task 6-11", "── 2027-01-07 ──",
                  "  09:00  • Task 7-9", "  10:00  • Task 7-10", "  11:00  • Task 7-11",
                  "── 2027-01-08 ──", "  09:00  • Task 8-9", "  10:00  • Task 8-10",
                  "  11:00  • Task 8-11", "── 2027-01-09 ──", "  09:00  • Task 9-9",
                  "  10:00  • Task 9-10", "  11:00  ◦ Task 9-11", "── 2027-01-10 ──",
                  "  09:00  ◆ Task 10-9", "  10:00  ✓ Task 10-10", "  11:00  ◆ Task 10-11"}));
    // The selected line is the last of the band; the done one in the done colour.
    EXPECT_EQ(cell(2, 20).style.bg, kClassic.selection_bg);
    EXPECT_EQ(cell(2, 19).style.fg, tui::Color(fixed_colors::kDoneText));
    EXPECT_EQ(cell(2, 18).style.fg, kClassic.list_fg);
    ASSERT_EQ(app.hit_areas.item_rows.size(), 14u);
    EXPECT_EQ(app.hit_areas.item_rows.back(),
              (std::pair{tui::Rect{0, 20, 80, 1}, id_of("Task 10-11")}));

    // `d` completes what is shown marked, not a line below the band.
    app.marked.clear();
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Up))));
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Up))));
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Up))));
    draw(80, 24);
    EXPECT_EQ(app.current_item()->text, "Task 9-11");
    EXPECT_EQ(cell(2, 16).style.bg, kClassic.selection_bg);
    // Home goes back to the top.
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Home))));
    draw(80, 24);
    EXPECT_EQ(app.scroll_top, 0u);
    EXPECT_EQ(line(3), "── 2027-01-01 ──");
    EXPECT_EQ(cell(2, 4).style.bg, kClassic.selection_bg);
}

TEST_F(MainScreenCells, WideCombiningAndJoinedTextKeepTheColumnsInLine) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::vector<std::string> texts{
        "plain",
        "日本語のタスクを今日中に全部終わらせる必要がある",
        "Cafe\u0301 au lait",
        family + " family",
    };
    std::string values;
    for (std::size_t i = 0; i < texts.size(); ++i)
        values += fmt::format("{}('{}', '', {}, '2027-01-05T09:00:00+00:00', 'x', 'x', {})",
                              i == 0 ? "" : ",", texts[i], i + 1, i);
    exec(fixture.document(),
         "INSERT INTO items(text, note, priority, when_at, created_at, updated_at, sort_order) "
         "VALUES " +
             values);
    auto saved = fixture.document().save_view(std::nullopt, "Wide", "list", "", "manual", true, "",
                                              "item:30:Task,when:20:When,priority:5:P", "");
    ASSERT_TRUE(succeeded(saved));
    App& app = start();
    show_view("Wide");
    draw(80, 24);
    // Weights 30, 20 and 5 over 78 columns: 43, 28 and 7 cells; When starts in
    // cell 44 and P (right-aligned) ends in cell 79 on every row, whatever the
    // item's text.
    EXPECT_EQ(cell(44, 3).symbol, "W");
    EXPECT_EQ(cell(73, 3).symbol, "P");
    for (std::uint16_t row = 0; row < texts.size(); ++row) {
        const std::uint16_t y = 4 + row;
        SCOPED_TRACE(texts[row]);
        EXPECT_EQ(cell(43, y).symbol, " ");
        EXPECT_EQ(cell(44, y).symbol, "2");
        EXPECT_EQ(cell(72, y).symbol, " ");
        EXPECT_EQ(cell(78, y).symbol, " ");
        EXPECT_EQ(cell(79, y).symbol, std::to_string(row + 1));
    }
    // The Japanese text is cut at a character, "…" in the column's last cell.
    EXPECT_EQ(cell(40, 5).symbol, "必");
    EXPECT_TRUE(cell(41, 5).is_continuation());
    EXPECT_EQ(cell(42, 5).symbol, "…");
    // The combining accent stays on its letter and takes no cell.
    EXPECT_EQ(cell(5, 6).symbol, "e\u0301");
    EXPECT_EQ(cell(6, 6).symbol, " ");
    EXPECT_EQ(cell(7, 6).symbol, "a");
    // The family is one cluster of two cells.
    EXPECT_EQ(cell(2, 7).symbol, family);
    EXPECT_TRUE(cell(3, 7).is_continuation());
    EXPECT_EQ(cell(5, 7).symbol, "f");
    EXPECT_EQ(app.items.size(), texts.size());
}

TEST_F(MainScreenCells, ALongTitleKeepsTheClockAndTheAlarmCount) {
    exec(fixture.document(),
         "INSERT INTO items(text, note, priority, alarm_at, created_at, updated_at, sort_order) "
         "VALUES ('Call', '', 3, '2026-12-26T09:00:00+00:00', 'x', 'x', 1)");
    App& app = start();
    app.document_path = "/home/someone/documents/projects/二〇二七/planning/quarterly/plan.qdrl";
    app.settings.description = "Everything for the first quarter";
    draw(80, 24);
    const std::string title = line(0);
    EXPECT_TRUE(title.ends_with(" 2026-12-26 10:00  ALARM:1")) << title;
    EXPECT_TRUE(title.starts_with("File: /home/someone/")) << title;
    EXPECT_NE(title.find("… 2026-12-26"), std::string::npos) << title;
    EXPECT_EQ(ui::text_width(screen.lines().at(0)), 80u);

    // A description that fits is shown whole, with the clock at the right edge.
    app.document_path = "plan.qdrl";
    app.settings.description = "日本語";
    draw(80, 24);
    EXPECT_EQ(line(0),
              "File: plan.qdrl — 日本語" + std::string(31, ' ') + "2026-12-26 10:00  ALARM:1");
}

TEST_F(MainScreenCells, TheSixtyColumnBandDrawsTwoColumnsAndMovesAmongThem) {
    exec(fixture.document(),
         "INSERT INTO items(text, note, priority, when_at, created_at, updated_at, sort_order) "
         "VALUES ('Dentist', '', 2, '2027-01-05T09:05:00+00:00', 'x', 'x', 1)");
    auto saved = fixture.document().save_view(
        std::nullopt, "Four", "list", "", "manual", true, "",
        "item:40:Task,categories:20:Categories,when:20:When,priority:5:P", "");
    ASSERT_TRUE(succeeded(saved));
    App& app = start();
    show_view("Four");
    draw(60, 20);
    // Weights 40 and 20 over 59 columns: 40 and 19 cells.
    EXPECT_EQ(line(3), "Task" + std::string(37, ' ') + "When");
    EXPECT_EQ(line(4), "• Dentist" + std::string(32, ' ') + "2027-01-05 09:05");
    EXPECT_TRUE(line(17).ends_with("1 item(s)  Cell: Task")) << line(17);

    // Right skips the categories and the priority, which are not drawn.
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Right))));
    EXPECT_EQ(app.selected_column, 2u);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Right))));
    EXPECT_EQ(app.selected_column, 2u);
    draw(60, 20);
    EXPECT_TRUE(line(17).ends_with("Cell: When")) << line(17);
    EXPECT_EQ(cell(41, 4).style.bg, kClassic.selection_bg);
    EXPECT_EQ(cell(0, 4).style.bg, kClassic.list_bg);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Left))));
    EXPECT_EQ(app.selected_column, 0u);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Left))));
    EXPECT_EQ(app.selected_column, 0u);

    // At 80 columns every column is drawn again, and Right takes each in turn.
    draw(80, 24);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Right))));
    EXPECT_EQ(app.selected_column, 1u);
}

TEST_F(MainScreenCells, AChangeKeepsTheCurrentRowWhereItWasDrawn) {
    for (int number = 0; number < 30; ++number) fixture.add_item("Item " + std::to_string(number));
    App& app = start();
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::End))));
    draw(80, 24);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::PageUp))));
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::PageUp))));
    draw(80, 24);
    // Item 9 on the band's first line, the header scrolled away above it.
    EXPECT_TRUE(line(3).starts_with("• Item 9 ")) << line(3);
    EXPECT_EQ(cell(0, 3).style.bg, kClassic.selection_bg);
    const std::size_t scrolled = app.scroll_top;

    // Another item changes and the list is refreshed: the current row stays.
    ItemPatch patch;
    patch.text = "Item 20, edited";
    const std::int64_t edited = app.items.at(20).id;
    ASSERT_TRUE(succeeded(app.document.update_item(edited, patch)));
    ASSERT_TRUE(succeeded(app.refresh_items({edited})));
    ASSERT_TRUE(succeeded(app.reload()));
    draw(80, 24);
    EXPECT_EQ(app.scroll_top, scrolled);
    EXPECT_TRUE(line(3).starts_with("• Item 9 ")) << line(3);
    EXPECT_EQ(cell(0, 3).style.bg, kClassic.selection_bg);

    // Two items put in front of it: it is still drawn on the band's first line.
    for (const char* text : {"Newer", "Newest"}) {
        const std::int64_t id = value_of(app.document.add_item(text, fixture.clock().now));
        exec(app.document, "UPDATE items SET sort_order = -" + std::to_string(id) +
                               " WHERE id = " + std::to_string(id));
    }
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_EQ(app.items.size(), 32u);
    draw(80, 24);
    EXPECT_EQ(app.scroll_top, scrolled + 2);
    EXPECT_TRUE(line(3).starts_with("• Item 9 ")) << line(3);
    EXPECT_EQ(cell(0, 3).style.bg, kClassic.selection_bg);
}

}  // namespace
}  // namespace zq
