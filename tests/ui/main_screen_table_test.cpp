#include "ui/main_screen_table.hpp"

#include <gtest/gtest.h>

#include "ui/display_text.hpp"

namespace zq::ui {
namespace {

ViewColumn column(std::string field, std::uint16_t width, bool percent = false) {
    ViewColumn c;
    c.field = std::move(field);
    c.heading = c.field;
    c.width = width;
    c.percent_total = percent;
    return c;
}

View view_of(std::vector<ViewColumn> columns) {
    View view;
    view.columns = std::move(columns);
    return view;
}

std::vector<std::pair<std::size_t, bool>> shape(const std::vector<ScreenColumn>& columns) {
    std::vector<std::pair<std::size_t, bool>> out;
    for (const ScreenColumn& c : columns) out.emplace_back(c.view_position, c.percent_companion);
    return out;
}

TEST(FitWidth, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* fitted;
    };
    const Case cases[] = {
        {"abcdefghij", 6, "abcde…"}, {"abc", 6, "abc   "},     {"abcdef", 6, "abcdef"},
        {"abcdefg", 1, "…"},         {"", 3, "   "},           {"abc", 0, ""},
        {"äöüßé", 4, "äöü…"},        {"日本語", 4, "日本語 "},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_width(c.text, c.width), c.fitted) << c.text;
    EXPECT_EQ(one_line("a\nb\n"), "a b ");
    EXPECT_EQ(one_line("tab\there"), "tab\there");
}

TEST(ScreenColumns, NarrowBandsKeepTwoColumns) {
    const View four = view_of(
        {column("item", 48), column("categories", 27), column("when", 20), column("priority", 5)});
    EXPECT_EQ(shape(screen_columns(four, 70)),
              (std::vector<std::pair<std::size_t, bool>>{
                  {0, false}, {1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(shape(screen_columns(four, 69)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {2, false}}));

    // No item column: the first; no when column: the first of another field.
    const View no_item = view_of({column("note", 10), column("note", 10), column("priority", 5)});
    EXPECT_EQ(shape(screen_columns(no_item, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {2, false}}));
    const View all_alike = view_of({column("note", 10), column("note", 10), column("note", 5)});
    EXPECT_EQ(shape(screen_columns(all_alike, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}}));
    // The when column may stand before the item column; the item column comes first.
    const View when_first = view_of({column("when", 10), column("note", 10), column("item", 5)});
    EXPECT_EQ(shape(screen_columns(when_first, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{2, false}, {0, false}}));
    // Two columns stay on a narrow band; companions follow their column.
    const View two = view_of({column("item", 10), column("numeric", 10, true)});
    EXPECT_EQ(shape(screen_columns(two, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {1, false}, {1, true}}));
}

TEST(ColumnWidths, SharesOfTheBandByWeight) {
    auto widths_of = [](std::vector<ViewColumn> columns, std::uint16_t band) {
        const std::vector<ScreenColumn> screen = screen_columns(view_of(std::move(columns)), band);
        return column_widths(screen, band);
    };
    using Widths = std::vector<std::uint16_t>;
    EXPECT_EQ(widths_of({column("item", 48), column("categories", 27), column("when", 20),
                         column("priority", 5)},
                        80),
              (Widths{39, 20, 15, 3}));
    // A companion weighs 10; a width of 0 counts as 1.
    EXPECT_EQ(widths_of({column("item", 30), column("numeric", 10, true)}, 80),
              (Widths{48, 15, 15}));
    EXPECT_EQ(widths_of({column("item", 0), column("note", 0)}, 41), (Widths{20, 20}));
    // Each column gets at least one; the first gives up what is too much, down to 0.
    std::vector<ViewColumn> crowded{column("item", 1), column("note", 1000)};
    for (int i = 0; i < 5; ++i) crowded.push_back(column("note", 1));
    EXPECT_EQ(widths_of(crowded, 80), (Widths{0, 73, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(column_widths({}, 80).empty());
}

TEST(TableTexts, HeadersJoinsAndAlignment) {
    const View view = view_of({column("item", 10), column("numeric", 10, true)});
    const std::vector<ScreenColumn> screen = screen_columns(view, 80);
    EXPECT_EQ(column_header_labels(screen),
              (std::vector<std::string>{"item", "numeric", "numeric %"}));

    const std::vector<std::string> texts{"Items", "A much longer text", "x\ny"};
    const std::vector<std::uint16_t> widths{7, 6, 3};
    const tui::Line line = join_styled_cells(texts, widths, tui::Style().with_bold());
    ASSERT_EQ(line.spans.size(), 1u);
    EXPECT_EQ(line.spans[0].text, "Items   A muc… x y");
    EXPECT_EQ(line.spans[0].style.bold, std::optional<bool>{true});

    EXPECT_EQ(align_cell("ab    ", 6, "right"), "    ab");
    EXPECT_EQ(align_cell("ab    ", 6, "center"), "  ab  ");
    EXPECT_EQ(align_cell("ab   ", 5, "center"), " ab  ");
    EXPECT_EQ(align_cell(" ab  ", 5, "right"), "   ab");
    EXPECT_EQ(align_cell("ab    ", 6, "left"), "ab    ");
    EXPECT_EQ(align_cell("ab    ", 6, "Right"), "ab    ");
    EXPECT_EQ(align_cell("abcde…", 6, "right"), "abcde…");
}

TEST(SectionRows, TheFilterIsReadOnceAndAnUnreadableOneSelectsNothing) {
    std::vector<Item> items(4);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].priority = static_cast<int>(i) + 1;
    const OffsetDateTime now{};
    EXPECT_EQ(section_rows(items, ViewSection{0, "Low", "priority <= 2", false}, now),
              (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(section_rows(items, ViewSection{0, "All", "", false}, now),
              (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(section_rows(items, ViewSection{0, "Bad", "priority <=", false}, now).empty());
}

}  // namespace
}  // namespace zq::ui
