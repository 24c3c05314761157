/*
 * Checks the footer text that sums up one column, from picking the numbers through aggregating
 * them to formatting the result. Helpers build a column with a chosen aggregate and items with or
 * without a number. One form of the call takes whole item lists, the other also takes row
 * positions that choose which items take part.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/view/aggregate_footer.hpp"
#include "model/view/test_items.hpp"

namespace zq {
namespace {

using view_test::item_with_excluded_number;
using view_test::item_with_number;
using view_test::numeric_column;

ViewColumn aggregate_column(Aggregate aggregate, std::string label = "") {
    ViewColumn column = numeric_column();
    column.aggregate = aggregate;
    column.number_label = std::move(label);
    return column;
}

// Ids run from 1 in list order. A nullopt gives an item that belongs to the category but holds no
// number for it.
std::vector<Item> items_with(std::initializer_list<std::optional<double>> numbers) {
    std::vector<Item> items;
    std::int64_t id = 1;
    for (auto number : numbers) items.push_back(item_with_number(id++, number));
    return items;
}

TEST(AggregateFooter, EachAggregateOverItems) {
    struct Case {
        Aggregate aggregate;
        std::vector<Item> items;
        std::string expected;
    };
    // Without any number, Count still gives "Count 0", while Sum, Avg, Min and Max give an empty
    // text. Items without a number do not enter the average: 1.0, none, 2.0 is 3.0 / 2 = 1.50, not
    // 3.0 / 3.
    const Case cases[] = {
        {Aggregate::None, items_with({1.0, 2.0}), ""},
        {Aggregate::Count, items_with({std::nullopt, 3.0, std::nullopt}), "Count 1"},
        {Aggregate::Count, items_with({std::nullopt, std::nullopt}), "Count 0"},
        {Aggregate::Count, {}, "Count 0"},
        {Aggregate::Sum, items_with({std::nullopt, std::nullopt}), ""},
        {Aggregate::Avg, items_with({std::nullopt}), ""},
        {Aggregate::Min, {}, ""},
        {Aggregate::Max, items_with({std::nullopt}), ""},
        {Aggregate::Sum, items_with({1000.0, std::nullopt, 234.5}), "Total 1,234.50"},
        {Aggregate::Sum, items_with({-2.0, 1.0}), "Total -1.00"},
        {Aggregate::Avg, items_with({1.0, std::nullopt, 2.0}), "Average 1.50"},
        {Aggregate::Avg, items_with({1.0, 1.0, 2.0}), "Average 1.33"},
        {Aggregate::Min, items_with({3.0, -1.5, 2.0}), "Minimum -1.50"},
        {Aggregate::Max, items_with({3.0, -1.5, 2.0}), "Maximum 3.00"},
        // Rounding of the result follows the column: half to even.
        {Aggregate::Sum, items_with({0.125}), "Total 0.12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aggregate_footer_text(aggregate_column(c.aggregate), c.items), c.expected)
            << as_text(c.aggregate);
    }
}

TEST(AggregateFooter, FormatsWithTheColumnSettings) {
    auto items = items_with({1000.0, 234.5});
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Sum, "$"), items),
              "Total $1,234.50");
    // The sum is -1000.5. With one decimal it reads 1,000.5, and the parentheses replace the minus
    // sign and enclose the label too.
    ViewColumn column = aggregate_column(Aggregate::Sum, "km");
    column.negative_style = "parentheses";
    column.decimals = 1;
    EXPECT_EQ(aggregate_footer_text(column, items_with({-1000.0, -0.5})), "Total (1,000.5 km)");
}

TEST(AggregateFooter, ExcludedValuesCountForNothing) {
    // The second item stores 40.0 but its category is not among the item's categories, so sum,
    // count and maximum see only the 2.0.
    std::vector<Item> items{item_with_number(1, 2.0), item_with_excluded_number(2, 40.0)};
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Sum), items), "Total 2.00");
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Count), items), "Count 1");
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Max), items), "Maximum 2.00");
}

TEST(AggregateFooter, PriorityColumnsAggregateThePriority) {
    // No category is set here: the numbers come from the items' own priority, (1 + 4) / 2 = 2.5.
    ViewColumn column;
    column.field = "priority";
    column.aggregate = Aggregate::Avg;
    column.decimals = 0;
    std::vector<Item> items(2);
    items[0].priority = 1;
    items[1].priority = 4;
    EXPECT_EQ(aggregate_footer_text(column, items), "Average 2");  // 2.5 rounds to even
}

TEST(AggregateFooter, OverRowPositions) {
    auto items = items_with({1.0, 2.0, 4.0, std::nullopt});
    // Positions index into items and need not be sorted: 2, 0 and 3 pick 4.0, 1.0 and the item
    // without a number, so the sum is 5.00 and the count 2.
    const std::vector<std::size_t> section{2, 0, 3};
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Sum), items, section),
              "Total 5.00");
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Count), items, section), "Count 2");
    // An empty position list means no rows, not all rows.
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Count), items, {}), "Count 0");
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Min), items, {}), "");
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::None), items, section), "");
    // Position 99 is past the end of the four items and is skipped; position 1 alone gives 2.00.
    const std::vector<std::size_t> outside{1, 99};
    EXPECT_EQ(aggregate_footer_text(aggregate_column(Aggregate::Sum), items, outside),
              "Total 2.00");
}

}  // namespace
}  // namespace zq
