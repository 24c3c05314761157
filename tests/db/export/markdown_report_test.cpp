/*
 * Compares whole Markdown reports with their expected text, then tests the cell escaping by
 * itself. The first test runs the shared fixture through headers, sections, percentages and
 * aggregate rows; those after it use small views that each change a few settings. The time is
 * passed in, so the "Generated" line is the same on each run.
 */
#include "db/export/markdown_report.hpp"

#include <gtest/gtest.h>

#include "db/export/report_fixture.hpp"

namespace zq {
namespace {

namespace fx = report_fixture;

// Head of the table for the fixture view. Four view columns give five here, as the percentage
// column is added after Hours, and the unknown alignment word of the Note column comes out as
// left.
constexpr const char* kTableHead =
    "| Items | Hours | Hours % | P | Note |\n"
    "| :--- | ---: | ---: | :---: | :--- |\n";

// Percentages are shares of the section's total: 2 of 8 hours is 25.00% and 6 of 8 is 75.00%. Item
// 3 has an hours value but is not in the Hours category, so its cell, its percentage and the total
// of its section stay blank. The title keeps the view name raw, while the "View" line escapes it.
TEST(MarkdownReport, WritesHeaderSectionsPercentagesAndAggregates) {
    const std::vector<Item> items = fx::items();
    const std::string expected =
        std::string() +
        "# Zelvor Quandrel \u2014 Plans & <Hours>\n"
        "\n"
        "Budget \\| notes<br>second line\n"
        "\n"
        "View: **Plans &amp; &lt;Hours&gt;**  \n"
        "Filters: `kind=list value= expression=not text=\"x\\|y\" show_done=false`  \n"
        "Generated: 2026-01-05T08:30:00.250+00:00\n"
        "\n"
        "## Work\n"
        "\n" +
        kTableHead +
        "| Write \"report\" | 2.0 h | 25.00% | 1.00 | line one<br>line two |\n"
        "| Caf\u00e9 \u2014 \u65e5\u672c &lt;b&gt; | 6.0 h | 75.00% | 3.00 |  |\n"
        "|  | Total 8.0 h |  | Average 2.00 |  |\n"
        "\n"
        "## Home \\| &lt;misc&gt;\n"
        "\n" +
        kTableHead +
        "| Fix \\| pipe, now; ok |  |  | 5.00 | a \"quoted\" note |\n"
        "|  |  |  | Average 5.00 |  |\n"
        "\n"
        "## Broken\n"
        "\n" +
        kTableHead +
        "|  |  |  |  |  |\n"
        "\n";
    EXPECT_EQ(export_markdown(fx::view(), items, "Budget | notes\nsecond line", true, fx::now()),
              expected);
}

TEST(MarkdownReport, WithoutSectionsOrHeadersIsOneTableOfEveryItem) {
    View view = fx::view();
    // With no sections, item 4 ("Orphan") appears too, and the average becomes (1 + 3 + 5 + 2) / 4
    // = 2.75.
    view.sections.clear();
    const std::vector<Item> items = fx::items();
    const std::string expected =
        std::string(kTableHead) +
        "| Write \"report\" | 2.0 h | 25.00% | 1.00 | line one<br>line two |\n"
        "| Caf\u00e9 \u2014 \u65e5\u672c &lt;b&gt; | 6.0 h | 75.00% | 3.00 |  |\n"
        "| Fix \\| pipe, now; ok |  |  | 5.00 | a \"quoted\" note |\n"
        "| Orphan |  |  | 2.00 |  |\n"
        "|  | Total 8.0 h |  | Average 2.75 |  |\n"
        "\n";
    EXPECT_EQ(export_markdown(view, items, "ignored without headers", false, fx::now()), expected);
}

TEST(MarkdownReport, EmptyDescriptionWritesNoDescriptionLine) {
    View view;
    view.name = "A|B";
    view.kind = ViewKind::Upcoming;
    view.filter_value = "7";
    view.show_done = true;
    // The one column has no aggregate, so the table ends after its head, without the row of empty
    // cells that the "Broken" section shows.
    view.columns = {fx::column("item", "Items", 48, "left")};
    const std::string expected =
        "# Zelvor Quandrel \u2014 A|B\n"
        "\n"
        "View: **A\\|B**  \n"
        "Filters: `kind=upcoming value=7 expression= show_done=true`  \n"
        "Generated: 2026-01-05T08:30:00.250+00:00\n"
        "\n"
        "| Items |\n"
        "| :--- |\n"
        "\n";
    EXPECT_EQ(export_markdown(view, {}, "", true, fx::now()), expected);
}

TEST(MarkdownReport, SectionWithUnreadableFilterShowsAnEmptyTable) {
    View view;
    view.name = "Broken";
    view.columns = {fx::column("item", "Items", 48, "left")};
    // The first filter lacks its right-hand side and matches nothing, while an empty filter
    // matches the item. An unreadable section neither stops the report nor hides its heading.
    view.sections = {ViewSection{0, "Oops", "priority >", false}, ViewSection{0, "All", "", false}};
    const std::vector<Item> items = {fx::item(1, "one", 3)};
    EXPECT_EQ(export_markdown(view, items, "", false, fx::now()),
              "## Oops\n\n| Items |\n| :--- |\n\n"
              "## All\n\n| Items |\n| :--- |\n| one |\n\n");
}

TEST(MarkdownReport, ItemMatchingTwoSectionsIsInBothTables) {
    View view;
    view.columns = {fx::column("item", "Items", 48, "left")};
    // Priority 1 passes both filters and priority 4 just the second, so "urgent" is written twice.
    view.sections = {ViewSection{0, "High", "priority <= 2", false},
                     ViewSection{0, "Any", "priority >= 1", false}};
    const std::vector<Item> items = {fx::item(1, "urgent", 1), fx::item(2, "later", 4)};
    EXPECT_EQ(export_markdown(view, items, "", false, fx::now()),
              "## High\n\n| Items |\n| :--- |\n| urgent |\n\n"
              "## Any\n\n| Items |\n| :--- |\n| urgent |\n| later |\n\n");
}

TEST(MarkdownEscape, KeepsTheTextAsTypedInsideOneCell) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A backslash is doubled before a pipe gets its own, so a\|b turns into a\\\|b. An ampersand
    // is escaped even in front of "amp;", which keeps typed entities visible as typed. CR LF
    // counts as one break: "\r\r\n\n" is CR, CR LF, LF and gives three.
    const Case cases[] = {
        {"", ""},
        {"a|b", "a\\|b"},
        {"a\\|b", "a\\\\\\|b"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"Tom & Jerry &amp;", "Tom &amp; Jerry &amp;amp;"},
        {"one\ntwo", "one<br>two"},
        {"one\r\ntwo", "one<br>two"},
        {"one\rtwo\r", "one<br>two<br>"},
        {"\r\r\n\n", "<br><br><br>"},
        {"*d* `c` caf\u00e9", "*d* `c` caf\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(markdown_escape(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace zq
