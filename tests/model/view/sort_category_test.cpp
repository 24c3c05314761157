/*
 * Checks the comparison that orders items by the value they hold for one category, as a number or
 * as a date text. Items are mostly sorted with it and the resulting ids compared, which shows the
 * order of ties as well. Items without a usable value go last and keep their order among
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/view/sort_category.hpp"
#include "model/view/test_items.hpp"

namespace zq {
namespace {

using view_test::item_with_excluded_number;
using view_test::item_with_number;

// The items are taken by value, so the caller's list stays as it was for the next sort. A stable
// sort is needed because many cases expect items that compare equal to keep their order.
std::vector<std::int64_t> sorted_ids(std::vector<Item> items, std::string_view kind,
                                     std::string_view category) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return compare_items_by_sort_category(kind, category, a, b);
    });
    std::vector<std::int64_t> ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
}

// With counts false the date value is stored but its category is left out, so it must not serve as
// a sort key.
Item item_with_date(std::int64_t id, std::optional<std::string> date, bool counts = true) {
    Item item;
    item.id = id;
    if (counts) {
        item.categories.push_back(Category{5, "Due", std::nullopt, CategoryKind::Date, "", false});
    }
    item.values.push_back(ItemValue{5, "Due", CategoryKind::Date, std::nullopt, date, "explicit"});
    return item;
}

using Ids = std::vector<std::int64_t>;

TEST(SortByCategory, NumbersAscendingThenItemsWithoutValue) {
    // 3, none, 1, none, 3 gives 1, 3, 3 and then the two without a number.
    std::vector<Item> items{item_with_number(1, 3.0), item_with_number(2, std::nullopt),
                            item_with_number(3, 1.0), item_with_number(4, std::nullopt),
                            item_with_number(5, 3.0)};
    EXPECT_EQ(sorted_ids(items, "numeric", "Hours"), (Ids{3, 1, 5, 2, 4}));
    EXPECT_EQ(sorted_ids(items, "numeric", "hOURS"), (Ids{3, 1, 5, 2, 4}));
    // Another category name: nobody has a key, the order stays.
    EXPECT_EQ(sorted_ids(items, "numeric", "Distance"), (Ids{1, 2, 3, 4, 5}));
}

TEST(SortByCategory, NaNAndExcludedValuesSortAsMissing) {
    std::vector<Item> items{item_with_number(1, std::nan("")), item_with_excluded_number(2, -10.0),
                            item_with_number(3, 2.0),          item_with_number(4, -INFINITY),
                            item_with_number(5, std::nullopt), item_with_number(6, -0.0)};
    // The keys are -infinity (4), -0.0 (6) and 2.0 (3). NaN (1), the excluded -10.0 (2) and no
    // number (5) count as missing and follow in input order.
    EXPECT_EQ(sorted_ids(items, "numeric", "Hours"), (Ids{4, 6, 3, 1, 2, 5}));
    const Item nan_item = item_with_number(1, std::nan(""));
    const Item two = item_with_number(3, 2.0);
    // A plain < on NaN is false in both directions, which would make it equal to every number and
    // break the ordering that std::stable_sort requires. Treating it as missing puts it after 2.0
    // consistently.
    EXPECT_FALSE(compare_items_by_sort_category("numeric", "Hours", nan_item, two));
    EXPECT_TRUE(compare_items_by_sort_category("numeric", "Hours", two, nan_item));
    EXPECT_FALSE(compare_items_by_sort_category("numeric", "Hours", nan_item, nan_item));
}

TEST(SortByCategory, DatesInByteOrderOfTheirText) {
    std::vector<Item> items{
        item_with_date(1, "2024-03-05T10:00:00+01:00"),
        item_with_date(2, std::nullopt),                 // an empty entry counts as missing
        item_with_date(3, "2024-03-05T09:30:00-05:00"),  // later instant, earlier text
        item_with_date(4, "2024-03-05"),                 // a proper prefix comes first
        item_with_date(5, "2024-01-01T00:00:00+01:00", false),
        item_with_date(6, "2024-03-05T10:00:00+01:00"),
    };
    items.insert(items.begin() + 2, item_with_date(7, ""));  // an empty date text is missing too
    // The bare day is a prefix of the others, then 09:30 precedes 10:00 whatever the offset. Items
    // 1 and 6 tie and keep their order; 2 and 7 have no date text, and the category of 5 does not
    // count.
    EXPECT_EQ(sorted_ids(items, "date", "due"), (Ids{4, 3, 1, 6, 2, 7, 5}));
    // A numeric sort of the same category finds no numbers.
    EXPECT_EQ(sorted_ids(items, "numeric", "Due"), (Ids{1, 2, 7, 3, 4, 5, 6}));
}

TEST(SortByCategory, OtherKindsKeepTheOrder) {
    const Item one = item_with_number(1, 1.0);
    const Item two = item_with_number(2, 2.0);
    // Kinds are matched exactly. For an unknown one neither item comes first, so a stable sort
    // changes nothing.
    for (auto kind : {"value", "Numeric", "", "standard"}) {
        EXPECT_FALSE(compare_items_by_sort_category(kind, "Hours", one, two)) << kind;
        EXPECT_FALSE(compare_items_by_sort_category(kind, "Hours", two, one)) << kind;
    }
    EXPECT_TRUE(compare_items_by_sort_category("numeric", "Hours", one, two));
}

}  // namespace
}  // namespace zq
