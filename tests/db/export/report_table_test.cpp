/*
 * Tests the layer below the report writers: which columns a view gives, how percentages are
 * rounded, which items fall into which section, and the header texts. Groups hold positions in the
 * item list, not copies, so the expected rows are indices. The current time is a parameter, which
 * lets one test move it to make an item overdue.
 */
#include "db/export/report_table.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "db/export/report_fixture.hpp"

namespace zq {
namespace {

namespace fx = report_fixture;

TEST(ReportTable, PercentageColumnFollowsItsColumn) {
    // The view is a named local because the report columns point into its column list, as the
    // pointer comparison below shows; it has to outlive them.
    const View view = fx::view();
    const std::vector<ReportColumn> columns = report_columns(view);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[1].heading, "Hours");
    EXPECT_FALSE(columns[1].percentage);
    EXPECT_EQ(columns[2].heading, "Hours %");
    EXPECT_TRUE(columns[2].percentage);
    EXPECT_EQ(columns[2].alignment, "right");
    EXPECT_EQ(columns[2].width, 10);
    EXPECT_EQ(columns[2].column, &view.columns[1]);
    EXPECT_EQ(columns[4].alignment, "justify\"");
}

TEST(ReportTable, PercentageTexts) {
    struct Case {
        std::optional<double> number;
        double total;
        std::string expected;
    };
    // A missing number or a zero total, negative zero included, gives an empty text and no
    // division.
    const std::vector<Case> cases = {
        {1, 4, "25.00%"},      {3, 4, "75.00%"},  {-1, 8, "-12.50%"},
        {1, 3, "33.33%"},      {1, 800, "0.12%"},  // 0.125 exactly: ties go to even
        {3, 800, "0.38%"},                         // 0.375 exactly
        {std::nullopt, 4, ""}, {1, 0, ""},        {1, -0.0, ""},
    };
    for (const Case& c : cases) {
        // The -999 stands for a missing number in the failure message and has no part in the
        // check.
        EXPECT_EQ(percentage_text(c.number, c.total), c.expected)
            << c.number.value_or(-999) << " of " << c.total;
    }
}

TEST(ReportTable, SectionGroupsKeepItemOrder) {
    const std::vector<Item> items = fx::items();
    const std::vector<ReportGroup> groups = section_items(fx::view().sections, items, fx::now());
    const std::vector<ReportGroup> expected = {
        {"Work", {0, 1}}, {"Home | <misc>", {2}}, {"Broken", {}}};
    EXPECT_EQ(groups, expected);
    // Without sections there is one untitled group with all four items, so item 4, which no
    // section takes, appears here.
    EXPECT_EQ(section_items({}, items, fx::now()), (std::vector<ReportGroup>{{"", {0, 1, 2, 3}}}));
}

TEST(ReportTable, DueSectionsCompareWithTheGivenTime) {
    Item soon = fx::item(1, "soon", 3);
    // This is 08:00 UTC on January 6. The fixture time is the day before, so the item is not
    // overdue yet; the later time is one day past it.
    soon.when = "2026-01-06T09:00:00+01:00";
    const std::vector<Item> items = {soon};
    const ViewSection overdue{0, "Overdue", "overdue", false};
    EXPECT_TRUE(section_group(overdue, items, fx::now()).rows.empty());
    const OffsetDateTime later = *parse_rfc3339("2026-01-07T09:00:00+01:00");
    EXPECT_EQ(section_group(overdue, items, later).rows, std::vector<std::size_t>{0});
}

TEST(ReportTable, HeaderTexts) {
    const View view = fx::view();
    EXPECT_EQ(report_title(view), "Zelvor Quandrel \u2014 Plans & <Hours>");
    EXPECT_EQ(report_filters_text(view),
              "kind=list value= expression=not text=\"x|y\" show_done=false");
    // The offset is taken off to reach UTC: 08:30 at +02:00 is 06:30, and 00:30 at -01:30 is
    // 02:00. A zero fraction is left out, and a fraction of a microsecond's size keeps its six
    // digits.
    EXPECT_EQ(report_generated_text(*parse_rfc3339("2026-01-05T08:30:00+02:00")),
              "2026-01-05T06:30:00+00:00");
    EXPECT_EQ(report_generated_text(*parse_rfc3339("2026-01-05T00:30:00.000001-01:30")),
              "2026-01-05T02:00:00.000001+00:00");
}

}  // namespace
}  // namespace zq
