/*
 * Checks what a column shows for an item as text and which number, if any, it yields for
 * calculations. One fully filled item is run through a table of columns, so both functions are
 * held to the same source for each field. Further tests cover empty items, the plain text of
 * numbers, and values whose category no longer applies to the item.
 */
#include <gtest/gtest.h>

#include "model/view/cell.hpp"
#include "model/view/number_format.hpp"
#include "model/view/test_items.hpp"

namespace zq {
namespace {

using view_test::item_with_excluded_number;
using view_test::item_with_number;
using view_test::numeric_column;

// The item's own value, 12.5, differs from its Hours value, 1.5, so a test can tell which of the
// two a column read. The Due category holds only a date and Hours only a number.
Item full_item() {
    Item item;
    item.id = 9;
    item.text = "Call the plumber";
    item.note = "about the sink";
    item.priority = 2;
    item.when = "2024-03-05T09:00:00+01:00";
    item.done = "2024-03-06T10:00:00+01:00";
    item.alarm = "2024-03-05T08:30:00+01:00";
    item.value = 12.5;
    item.created_at = "2024-03-01T12:00:00+01:00";
    item.updated_at = "2024-03-02T12:00:00+01:00";
    item.recurrence = "weekly";
    item.categories = {
        Category{1, "Calls", 2, CategoryKind::Standard, "", false},
        Category{3, "Due", std::nullopt, CategoryKind::Date, "", false},
        Category{4, "Hours", std::nullopt, CategoryKind::Numeric, "", false},
        Category{2, "Tasks", std::nullopt, CategoryKind::Standard, "", false},
    };
    item.values = {
        ItemValue{3, "Due", CategoryKind::Date, std::nullopt, "2024-03-09T00:00:00+01:00",
                  "explicit"},
        ItemValue{4, "Hours", CategoryKind::Numeric, 1.5, std::nullopt, "explicit"},
    };
    return item;
}

// The remaining settings keep the defaults of ViewColumn; a column without a category leaves that
// field unset.
ViewColumn column(std::string field, std::optional<std::string> category = std::nullopt) {
    ViewColumn result;
    result.field = std::move(field);
    result.category = std::move(category);
    return result;
}

TEST(ColumnCell, TextAndNumberByField) {
    struct Case {
        ViewColumn column;
        std::string text;
        std::optional<double> number;
    };
    // Field words must match exactly, so "Item" gives nothing, while category names ignore case,
    // as "due" and "HOURS" show. A value column reads the category's number when it names a
    // category and the item's own otherwise. Date and numeric columns have no such fallback and
    // stay empty without a category, or when the category holds the other sort of value.
    const Case cases[] = {
        {column("item"), "Call the plumber", std::nullopt},
        {column("when"), "2024-03-05T09:00:00+01:00", std::nullopt},
        {column("note"), "about the sink", std::nullopt},
        {column("date", "Due"), "2024-03-09T00:00:00+01:00", std::nullopt},
        {column("date", "due"), "2024-03-09T00:00:00+01:00", std::nullopt},
        {column("date"), "", std::nullopt},
        {column("date", "Hours"), "", std::nullopt},
        {column("done"), "2024-03-06T10:00:00+01:00", std::nullopt},
        {column("value"), "12.5", 12.5},
        {column("value", "HOURS"), "1.5", 1.5},
        {column("value", "Due"), "", std::nullopt},
        {column("alarm"), "2024-03-05T08:30:00+01:00", std::nullopt},
        {column("numeric", "Hours"), "1.5", 1.5},
        {column("numeric"), "", std::nullopt},
        {column("created"), "2024-03-01T12:00:00+01:00", std::nullopt},
        {column("updated"), "2024-03-02T12:00:00+01:00", std::nullopt},
        {column("priority"), "2", 2.0},
        {column("categories"), "Calls, Due, Hours, Tasks", std::nullopt},
        {column("recurrence"), "weekly", std::nullopt},
        {column("Item"), "", std::nullopt},
        {column("bogus", "Hours"), "", std::nullopt},
    };
    const Item item = full_item();
    for (const auto& c : cases) {
        // The text and the number are checked separately because a filled text, such as a date,
        // may still have no number.
        EXPECT_EQ(column_cell_text(c.column, item), c.text) << c.column.field;
        EXPECT_EQ(column_numeric_value(c.column, item), c.number) << c.column.field;
    }
}

TEST(ColumnCell, AbsentFieldsGiveEmptyTexts) {
    Item item;
    // Priority is set to show that a number is present even on an otherwise empty item.
    item.priority = 5;
    for (auto field : {"when", "done", "alarm", "value", "categories", "note"}) {
        EXPECT_EQ(column_cell_text(column(field), item), "") << field;
    }
    EXPECT_EQ(column_numeric_value(column("value"), item), std::nullopt);
    EXPECT_EQ(column_cell_text(column("priority"), item), "5");
}

TEST(ColumnCell, NumbersUseTheirShortestText) {
    // The cell text drops trailing zeros, keeps the sign of negative zero and writes 1e21 in full
    // digits without an exponent.
    const std::pair<double, std::string> cases[] = {
        {5.0, "5"},
        {2.5, "2.5"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {1e21, "1000000000000000000000"},
        {-3.25, "-3.25"},
        {INFINITY, "inf"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(column_cell_text(numeric_column(), item_with_number(1, number)), text);
    }
    // The same numbers as shown by a column's number format.
    EXPECT_EQ(format_column_number(numeric_column(), 5.0), "5.00");
    EXPECT_EQ(format_column_number(numeric_column(), 2.5), "2.50");
}

TEST(ColumnCell, ValueOfAnExcludedCategoryDoesNotCount) {
    const Item item = item_with_excluded_number(1, 4.0);
    // The 4.0 is still stored, but the item has no category to go with it, so both the text and
    // the number are absent.
    EXPECT_EQ(column_cell_text(numeric_column(), item), "");
    EXPECT_EQ(column_numeric_value(numeric_column(), item), std::nullopt);
    EXPECT_EQ(column_numeric_value(column("value", "Hours"), item), std::nullopt);
}

TEST(ColumnCell, ItemValueIsShownAsLoaded) {
    // A value column without a category shows the item's own number, which the
    // store takes as loaded.
    Item item = item_with_excluded_number(1, 4.0);
    item.value = 4.0;
    EXPECT_EQ(column_cell_text(column("value"), item), "4");
}

}  // namespace
}  // namespace zq
