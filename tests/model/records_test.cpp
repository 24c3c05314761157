/*
 * Checks that kind and setting words are parsed exactly and written back unchanged, and that an
 * item's values and category names are found by category name. Accepted words are dereferenced
 * from the result, while rejected ones are compared by their full error message. The lookup tests
 * take their items from one helper whose flag decides whether a stored value still has its
 * category in the item's list.
 */
#include "model/records.hpp"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(KindWords, ReadExactlyAndQuoteRejectedText) {
    EXPECT_EQ(*category_kind_from_text("numeric"), CategoryKind::Numeric);
    EXPECT_EQ(*rule_action_kind_from_text("discard"), RuleActionKind::Discard);
    EXPECT_EQ(*view_kind_from_text("datebook"), ViewKind::Datebook);
    EXPECT_EQ(*aggregate_from_text("avg"), Aggregate::Avg);
    EXPECT_EQ(category_kind_from_text("Numeric").error().message(),
              "unsupported CategoryKind \"Numeric\"");
    EXPECT_EQ(category_kind_from_text(" numeric").error().message(),
              "unsupported CategoryKind \" numeric\"");
    EXPECT_EQ(view_kind_from_text("").error().message(), "unsupported ViewKind \"\"");
    // A quote inside the rejected text comes back with a backslash before it, so it cannot be
    // taken for the closing quote.
    EXPECT_EQ(rule_action_kind_from_text("x\"").error().message(),
              "unsupported RuleActionKind \"x\\\"\"");
    EXPECT_EQ(aggregate_from_text("total").error().message(), "unsupported Aggregate \"total\"");
    // Round trip: parsing a word from the table and writing the kind again must give the same
    // word.
    for (auto word : kRuleActionKindWords) {
        EXPECT_EQ(as_text(*rule_action_kind_from_text(word)), word);
    }
}

// The value for Hours is stored either way; the flag only adds or leaves out the category entry
// that makes it count.
Item item_with_hours(bool hours_counts) {
    Item item;
    item.categories.push_back(Category{1, "Calls", 2, CategoryKind::Standard, "", false});
    item.categories.push_back(Category{2, "Tasks", std::nullopt, CategoryKind::Standard, "", false});
    if (hours_counts) {
        item.categories.push_back(Category{3, "Hours", std::nullopt, CategoryKind::Numeric, "", false});
    }
    item.categories.push_back(Category{4, "\u00C9tude", std::nullopt, CategoryKind::Numeric, "", false});
    item.values.push_back(ItemValue{3, "Hours", CategoryKind::Numeric, 2.5, std::nullopt, "explicit"});
    item.values.push_back(ItemValue{4, "\u00C9tude", CategoryKind::Numeric, 7.0, std::nullopt, "explicit"});
    return item;
}

TEST(ValueLookup, FollowsTheValueRule) {
    auto item = item_with_hours(true);
    EXPECT_EQ(item_numeric_value(item, "hours"), 2.5);
    EXPECT_EQ(item_numeric_value(item, "HOURS"), 2.5);
    EXPECT_FALSE(item_date_value(item, "Hours").has_value());
    EXPECT_EQ(item_numeric_value(item, "\u00C9tude"), 7.0);
    // Case is ignored for ASCII letters, as "HOURS" shows, but not for the accented letter here.
    EXPECT_FALSE(item_numeric_value(item, "\u00E9tude").has_value());
    // The 2.5 is still in the values, yet without its category in the list it is not found.
    EXPECT_FALSE(item_numeric_value(item_with_hours(false), "Hours").has_value());
    // The names come from the categories, so the stored Hours value adds none.
    EXPECT_EQ(item_category_names(item_with_hours(false)), "Calls, Tasks, \u00C9tude");
    EXPECT_EQ(item_category_names(Item{}), "");

    // Every name takes its place in the list, also an empty one.
    Item unnamed;
    unnamed.categories.push_back(Category{1, "", std::nullopt, CategoryKind::Standard, "", false});
    unnamed.categories.push_back(Category{2, "Tasks", std::nullopt, CategoryKind::Standard, "", false});
    EXPECT_EQ(item_category_names(unnamed), ", Tasks");
}

}  // namespace
}  // namespace zq

#include "model/settings_kinds.hpp"

namespace zq {
namespace {

TEST(SettingWords, ReadExactly) {
    EXPECT_EQ(*trash_policy_from_text("end-of-day"), TrashPolicy::EndOfDay);
    EXPECT_EQ(as_text(TrashPolicy::OnClose), "on-close");
    EXPECT_EQ(*week_start_from_text("sunday"), WeekStart::Sunday);
    EXPECT_EQ(date_order_from_text("YMD").error().message(), "unsupported DateOrder \"YMD\"");
    EXPECT_EQ(done_policy_from_text("abc").error().message(), "unsupported DonePolicy \"abc\"");
}

}  // namespace
}  // namespace zq
