/*
 * Checks how the main screen's table is laid out: text fitted to cells, the columns a band has
 * room for, their widths, joined and aligned cell texts, and the rows of grouped items. The early
 * tests state expected results by hand, built from small views that column() and view_of() put
 * together. The last one has no expected values of its own: it draws random items and views, and
 * compares what group_positions() and build_display_rows() produce with the slower
 * plain_display_rows(). The cache and the placed whens live through several changes to the items
 * there, so leftovers of an earlier build would show up as a difference.
 */
#include "ui/main_screen_table.hpp"

#include <gtest/gtest.h>

#include <random>

#include "app/placed_whens.hpp"
#include "model/view/aggregate_footer.hpp"
#include "model/view/cell.hpp"
#include "model/view/test_items.hpp"
#include "ui/display_text.hpp"
#include "util/rfc3339.hpp"

namespace zq::ui {
namespace {

// The heading is copied from c.field and not from the parameter, which has been moved from by
// then. Heading and field being equal is what lets the header test expect "item" and "numeric %".
ViewColumn column(std::string field, std::uint16_t width, bool percent = false) {
    ViewColumn c;
    c.field = std::move(field);
    c.heading = c.field;
    c.width = width;
    c.percent_total = percent;
    return c;
}

// The sections stay empty, so a view made here has a single ungrouped list of items.
View view_of(std::vector<ViewColumn> columns) {
    View view;
    view.columns = std::move(columns);
    return view;
}

// Reduces the columns to view position and companion flag, so a test compares which columns were
// chosen and in what order, whatever else a ScreenColumn carries.
std::vector<std::pair<std::size_t, bool>> shape(const std::vector<ScreenColumn>& columns) {
    std::vector<std::pair<std::size_t, bool>> out;
    for (const ScreenColumn& c : columns) out.emplace_back(c.view_position, c.percent_companion);
    return out;
}

TEST(FitWidth, CountsCellsOfGraphemeClusters) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* fitted;
    };
    // Family: man, ZWJ, woman, ZWJ, girl; one cluster of two cells.
    const Case cases[] = {
        {"abcdefghij", 6, "abcde…"},
        {"abc", 6, "abc   "},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 1, "…"},
        {"", 3, "   "},
        {"abc", 0, ""},
        {"äöüßé", 4, "äöü…"},
        {"日本語", 7, "日本語 "},
        {"日本語", 6, "日本語"},
        // A wide character that would straddle the cut is left out whole.
        {"日本語", 4, "日… "},
        {"a日本", 3, "a… "},
        // A combining mark takes no cell and stays with its letter.
        {"e\u0301e\u0301e\u0301", 3, "e\u0301e\u0301e\u0301"},
        {"e\u0301e\u0301e\u0301x", 3, "e\u0301e\u0301…"},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 ok", 6,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467 ok "},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 ok", 2, "… "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_width(c.text, c.width), c.fitted) << c.text << " in " << c.width;
        // Padding and cutting must both end at exactly the asked width, since a row that is one
        // cell off would shift the columns after it. "日本語" in 4 cells is 2 for the character, 1
        // for the ellipsis and 1 of padding.
        EXPECT_EQ(text_width(fit_width(c.text, c.width)), c.width) << c.text << " in " << c.width;
    }
    // A newline becomes one space, a trailing one included; a tab is left as it is.
    EXPECT_EQ(one_line("a\nb\n"), "a b ");
    EXPECT_EQ(one_line("tab\there"), "tab\there");
}

TEST(ScreenColumns, NarrowBandsKeepTwoColumns) {
    const View four = view_of(
        {column("item", 48), column("categories", 27), column("when", 20), column("priority", 5)});
    // 70 is the narrowest band that still shows all four columns; one cell less brings the choice
    // down to item and when.
    EXPECT_EQ(shape(screen_columns(four, 70)),
              (std::vector<std::pair<std::size_t, bool>>{
                  {0, false}, {1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(shape(screen_columns(four, 69)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {2, false}}));

    // No item column: the first; no when column: the first of another field.
    const View no_item = view_of({column("note", 10), column("note", 10), column("priority", 5)});
    // Position 1 is passed over because it has the same field as the first column, so priority at
    // position 2 becomes the second.
    EXPECT_EQ(shape(screen_columns(no_item, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {2, false}}));
    const View all_alike = view_of({column("note", 10), column("note", 10), column("note", 5)});
    // With no other field to pick, a single column is left and not two alike.
    EXPECT_EQ(shape(screen_columns(all_alike, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}}));
    // The when column may stand before the item column; the item column comes first.
    const View when_first = view_of({column("when", 10), column("note", 10), column("item", 5)});
    EXPECT_EQ(shape(screen_columns(when_first, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{2, false}, {0, false}}));
    // Two columns stay on a narrow band; companions follow their column.
    const View two = view_of({column("item", 10), column("numeric", 10, true)});
    // The limit of two counts the view's columns, not their companions, so three screen columns
    // come out here.
    EXPECT_EQ(shape(screen_columns(two, 40)),
              (std::vector<std::pair<std::size_t, bool>>{{0, false}, {1, false}, {1, true}}));
}

TEST(ColumnWidths, SharesOfTheBandByWeight) {
    auto widths_of = [](std::vector<ViewColumn> columns, std::uint16_t band) {
        const std::vector<ScreenColumn> screen = screen_columns(view_of(std::move(columns)), band);
        return column_widths(screen, band);
    };
    using Widths = std::vector<std::uint16_t>;
    // Three separators leave 77 of the 80 cells, shared by weights that add up to 100. 27, 20 and
    // 5 give 20.79, 15.4 and 3.85, rounded down to 20, 15 and 3, and the first column takes the
    // remaining 39.
    EXPECT_EQ(widths_of({column("item", 48), column("categories", 27), column("when", 20),
                         column("priority", 5)},
                        80),
              (Widths{39, 20, 15, 3}));
    // A companion weighs 10; a width of 0 counts as 1.
    EXPECT_EQ(widths_of({column("item", 30), column("numeric", 10, true)}, 80),
              (Widths{48, 15, 15}));
    // One separator leaves 40 cells, halved between two weights of 1.
    EXPECT_EQ(widths_of({column("item", 0), column("note", 0)}, 41), (Widths{20, 20}));
    // Each column gets at least one; the first gives up what is too much, down to 0.
    std::vector<ViewColumn> crowded{column("item", 1), column("note", 1000)};
    for (int i = 0; i < 5; ++i) crowded.push_back(column("note", 1));
    // Six separators leave 74 cells and the weights add up to 1006. The heavy column gets 73 and
    // the five light ones are raised from 0 to 1, which is 78 already, so nothing is left for the
    // first.
    EXPECT_EQ(widths_of(crowded, 80), (Widths{0, 73, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(column_widths({}, 80).empty());
}

TEST(TableTexts, HeadersJoinsAndAlignment) {
    const View view = view_of({column("item", 10), column("numeric", 10, true)});
    const std::vector<ScreenColumn> screen = screen_columns(view, 80);
    // The companion has no heading in the view; its label is its column's heading with " %" added.
    EXPECT_EQ(column_header_labels(screen),
              (std::vector<std::string>{"item", "numeric", "numeric %"}));

    const std::vector<std::string> texts{"Items", "A much longer text", "x\ny"};
    const std::vector<std::uint16_t> widths{7, 6, 3};
    const tui::Line line = join_styled_cells(texts, widths, tui::Style().with_bold());
    ASSERT_EQ(line.spans.size(), 1u);
    // "Items" is padded to 7 cells, the second text is cut to 6, and the newline in the third
    // turns into a space, with one space between cells.
    EXPECT_EQ(line.spans[0].text, "Items   A muc… x y");
    EXPECT_EQ(line.spans[0].style.bold, std::optional<bool>{true});

    EXPECT_EQ(align_cell("ab    ", 6, "right"), "    ab");
    EXPECT_EQ(align_cell("ab    ", 6, "center"), "  ab  ");
    // An odd number of spaces cannot be halved: of three, one goes before the text and two after.
    EXPECT_EQ(align_cell("ab   ", 5, "center"), " ab  ");
    EXPECT_EQ(align_cell(" ab  ", 5, "right"), "   ab");
    EXPECT_EQ(align_cell("ab    ", 6, "left"), "ab    ");
    // The alignment name is matched with its case, and an unknown one leaves the text as it was.
    EXPECT_EQ(align_cell("ab    ", 6, "Right"), "ab    ");
    // A cell without padding has nothing to move, so a cut text keeps its ellipsis at the end.
    EXPECT_EQ(align_cell("abcde…", 6, "right"), "abcde…");
}

TEST(SectionRows, TheFilterIsReadOnceAndAnUnreadableOneSelectsNothing) {
    std::vector<Item> items(4);
    // Priorities run from 1 to 4, one above the position, so "priority <= 2" must give positions 0
    // and 1.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].priority = static_cast<int>(i) + 1;
    const OffsetDateTime now{};
    EXPECT_EQ(section_rows(items, ViewSection{0, "Low", "priority <= 2", false}, now),
              (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(section_rows(items, ViewSection{0, "All", "", false}, now),
              (std::vector<std::size_t>{0, 1, 2, 3}));
    // An unreadable filter must not be taken for the empty one above, which selects all items.
    EXPECT_TRUE(section_rows(items, ViewSection{0, "Bad", "priority <=", false}, now).empty());
}

// The plain way to the same groups and rows: each section's items picked by
// its own pass, and every footer and percent total summed over its rows.
MainScreenCache plain_display_rows(const View& view, std::span<const Item> items,
                                   bool footers_shown, const OffsetDateTime& now) {
    MainScreenCache cache;
    // An item that no open section shows keeps kNoRow to the end.
    cache.first_row_of_position.assign(items.size(), MainScreenCache::kNoRow);
    auto add_group = [&](std::optional<std::size_t> section, std::vector<std::size_t> positions) {
        RowGroup group;
        group.section = section;
        group.positions = std::move(positions);
        group.footers.resize(view.columns.size());
        // Columns without a percent total keep 0.0, so the vector can be indexed by view column
        // like the footers.
        group.percent_totals.assign(view.columns.size(), 0.0);
        for (std::size_t c = 0; c < view.columns.size(); ++c) {
            const ViewColumn& column = view.columns[c];
            group.footers[c] = aggregate_footer_text(column, items, group.positions);
            if (!column.percent_total) continue;
            for (std::size_t position : group.positions)
                if (auto number = column_numeric_value(column, items[position]))
                    group.percent_totals[c] += *number;
        }
        cache.groups.push_back(std::move(group));
        // The group has been moved into the cache, so from here on it is reached through its index
        // or groups.back().
        const auto index = static_cast<std::uint32_t>(cache.groups.size() - 1);
        if (section) cache.rows.push_back({DisplayRow::Kind::Section, index, 0});
        // A collapsed section has its heading row and nothing more. Its group is stored all the
        // same, which keeps group numbers equal to section numbers.
        if (section && view.sections[*section].collapsed) return;
        cache.rows.push_back({DisplayRow::Kind::Header, index, 0});
        for (std::size_t position : cache.groups.back().positions) {
            // Sections may overlap, and the first row an item gets is the one kept. rows.size() is
            // read before the push, when it is still the index the new row will have.
            if (cache.first_row_of_position[position] == MainScreenCache::kNoRow)
                cache.first_row_of_position[position] = cache.rows.size();
            cache.rows.push_back({DisplayRow::Kind::Item, index, position});
        }
        if (footers_shown) cache.rows.push_back({DisplayRow::Kind::Footer, index, 0});
    };
    if (view.sections.empty()) {
        std::vector<std::size_t> all(items.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        add_group(std::nullopt, std::move(all));
    }
    for (std::size_t s = 0; s < view.sections.size(); ++s) {
        const ViewSection& section = view.sections[s];
        // A collapsed section's filter is not run, so its footers are worked out over no items.
        add_group(s, section.collapsed ? std::vector<std::size_t>{}
                                       : section_rows(items, section, now));
    }
    return cache;
}

void expect_same_rows(const MainScreenCache& built, const MainScreenCache& plain,
                      const std::string& context) {
    // The sizes are asserted first because the loops index both sides; a mismatch leaves this
    // function, while the calling test goes on.
    ASSERT_EQ(built.groups.size(), plain.groups.size()) << context;
    for (std::size_t g = 0; g < plain.groups.size(); ++g) {
        EXPECT_EQ(built.groups[g].section, plain.groups[g].section) << context;
        EXPECT_EQ(built.groups[g].positions, plain.groups[g].positions) << context << " group " << g;
        EXPECT_EQ(built.groups[g].footers, plain.groups[g].footers) << context << " group " << g;
        // The totals are compared exactly, with no tolerance, so the numbers have to be added in
        // the same order on both sides.
        EXPECT_EQ(built.groups[g].percent_totals, plain.groups[g].percent_totals)
            << context << " group " << g;
    }
    ASSERT_EQ(built.rows.size(), plain.rows.size()) << context;
    for (std::size_t r = 0; r < plain.rows.size(); ++r) {
        EXPECT_EQ(built.rows[r].kind, plain.rows[r].kind) << context << " row " << r;
        EXPECT_EQ(built.rows[r].group, plain.rows[r].group) << context << " row " << r;
        EXPECT_EQ(built.rows[r].position, plain.rows[r].position) << context << " row " << r;
    }
    EXPECT_EQ(built.first_row_of_position, plain.first_row_of_position) << context;
}

// Groups (worked out in one walk over the items, whens placed once per
// change), footers, percent totals and rows equal the plain per-section
// build, over random lists and random views, rebuilt after random changes to
// the items.
TEST(DisplayRows, OneWalkEqualsAPassPerSection) {
    // The fixed seed repeats the same engine output on each run, though the standard leaves the
    // distribution's mapping to the library, so the drawn cases can differ between platforms.
    std::mt19937 random(20261226);
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    // About a quarter of the draws give no value. Sevenths have mostly no exact binary form, so a
    // sum added up in another order could differ in its last bits.
    auto number = [&]() -> std::optional<double> {
        if (pick(4) == 0) return std::nullopt;
        return pick(3) == 0 ? -pick(1000) / 8.0 : pick(100000) / 7.0;
    };
    auto shuffle_item = [&](Item& item) {
        item.priority = 1 + pick(5);
        item.value = number();
        item.done = pick(3) == 0 ? std::optional<std::string>("2026-06-01T09:00:00+00:00")
                                 : std::nullopt;
        // The when placed in the local zone is kept between rebuilds: some
        // changes move it across now, to a text that does not read, or away.
        const char* whens[] = {"2026-05-30T09:00:00+00:00", "2026-06-03T09:00:00+00:00",
                               "2026-06-01T11:59:00+00:00", "2026-06-01T12:01:00+00:00",
                               "not a date"};
        item.when =
            pick(2) == 0 ? std::optional<std::string>(whens[pick(std::size(whens))]) : std::nullopt;
        item.text = pick(3) == 0 ? "call the plumber" : "write the report";
        // When no number is drawn the old one stays. at(0) needs the item to have a value entry
        // already, so items come from item_with_number().
        if (auto hours = number())
            item.values.at(0).numeric = hours;
    };
    const OffsetDateTime now = *parse_rfc3339("2026-06-01T12:00:00+00:00");

    // The filters overlap, so an item can stand in several groups. The empty one takes all items,
    // and "priority <=" does not read and takes none.
    const char* filters[] = {"priority <= 2", "priority = 3", "priority >= 4", "done", "open",
                             "value > 100", "numeric:hours < 50", "text plumber or overdue",
                             "due 3", "", "priority <=", "not done and priority != 1"};
    const Aggregate aggregates[] = {Aggregate::None, Aggregate::Count, Aggregate::Sum,
                                    Aggregate::Avg, Aggregate::Min, Aggregate::Max};
    for (int round = 0; round < 40; ++round) {
        std::vector<Item> items;
        // About a quarter of the rounds have 0 to 2 items, to reach empty lists and empty groups
        // often.
        const int item_count = pick(4) == 0 ? pick(3) : 1 + pick(300);
        for (int i = 0; i < item_count; ++i) {
            items.push_back(view_test::item_with_number(i + 1, 1.0));
            shuffle_item(items.back());
        }

        View view;
        view.columns.push_back(column("item", 30));
        const char* numbered[] = {"priority", "value", "numeric"};
        // The bound is drawn again on each pass, which gives one to four numbered columns, fewer
        // being likelier than four.
        for (int c = 0; c < 1 + pick(4); ++c) {
            ViewColumn counted = column(numbered[pick(3)], 10, pick(2) == 0);
            if (counted.field == "numeric") counted.category = "Hours";
            counted.aggregate = aggregates[pick(6)];
            counted.decimals = static_cast<std::uint8_t>(pick(4));
            view.columns.push_back(counted);
        }
        // Zero sections is among the draws and takes the path with one group and no heading row.
        const int section_count = pick(5);
        for (int s = 0; s < section_count; ++s)
            view.sections.push_back(ViewSection{0, "Section " + std::to_string(s),
                                                filters[pick(std::size(filters))], pick(5) == 0});
        const bool footers_shown = pick(4) != 0;
        const std::string context = "round " + std::to_string(round);

        // One cache serves all three builds of a round, so each build has to replace what the one
        // before left in it.
        MainScreenCache cache;
        // Kept across the changes, as the App keeps it.
        PlacedWhens placed_whens;
        for (int change = 0; change < 3; ++change) {
            build_display_rows(cache, view, items,
                               group_positions(view, items, now, &placed_whens), footers_shown);
            expect_same_rows(cache, plain_display_rows(view, items, footers_shown, now),
                             context + " change " + std::to_string(change));
            // One to five draws, and the same item may be hit twice. Items change in place and
            // their number stays the same within a round, so a when kept from the last build may
            // now belong to a different text.
            for (int k = 0; k < 1 + pick(5) && !items.empty(); ++k)
                shuffle_item(items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))]);
        }
    }
}

}  // namespace
}  // namespace zq::ui
