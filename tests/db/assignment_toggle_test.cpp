/*
 * Drives the toggle of one category on one item through its states and checks the rows left in
 * item_categories and item_values. The next state depends on the rows the item holds for that very
 * category: without one it becomes explicit, with one it is refused by an excluded row, and a
 * refused one loses its refusal. Assigning an exclusive category also clears its exclusive
 * siblings, and the rules run before the toggle returns. Expected rows are set up directly through
 * the fixture, so the toggle is the one step under test.
 */
#include <gtest/gtest.h>

#include "support/rule_fixture.hpp"

namespace zq {
namespace {

class AssignmentToggle : public testing_support::RuleFixture {
protected:
    Status toggle(std::int64_t item_id, std::int64_t category_id) {
        return doc().toggle_assignment(item_id, category_id);
    }
    // Loads the item afresh on each call, so the answer reflects the rows as stored after the last
    // toggle.
    bool counts(std::int64_t item_id, std::int64_t category_id) {
        return item_has_category_id(load(item_id), category_id);
    }
};

TEST_F(AssignmentToggle, RefusesAndWithdrawsAnAutomaticRow) {
    const auto calls = insert_category("Calls", std::nullopt, "numeric");
    const auto item = insert_item("call Ann");
    assign(item, calls, "automatic");
    insert_value(item, calls, 3.0);
    ASSERT_TRUE(toggle(item, calls).ok());
    EXPECT_TRUE(has_row(item, calls, "automatic"));
    // The refusal is stored beside the automatic row instead of replacing it. That is what lets
    // the second toggle bring the assignment back by deleting the excluded row alone, leaving a
    // count of 1.
    EXPECT_TRUE(has_row(item, calls, "excluded"));
    // Refusing a category also deletes the value the item held for it.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_FALSE(counts(item, calls));
    ASSERT_TRUE(toggle(item, calls).ok());
    EXPECT_FALSE(has_row(item, calls, "excluded"));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 1);
    EXPECT_TRUE(counts(item, calls));
}

TEST_F(AssignmentToggle, AssignsExplicitlyThenRefusesThenForgets) {
    const auto home = insert_category("Home");
    const auto item = insert_item("item");
    ASSERT_TRUE(toggle(item, home).ok());
    EXPECT_TRUE(has_row(item, home, "explicit"));
    // A second toggle replaces the explicit row with an excluded one, and the third deletes that,
    // so the item ends with no row at all.
    ASSERT_TRUE(toggle(item, home).ok());
    EXPECT_FALSE(has_row(item, home, "explicit"));
    EXPECT_TRUE(has_row(item, home, "excluded"));
    ASSERT_TRUE(toggle(item, home).ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 0);
}

TEST_F(AssignmentToggle, AParentHeldThroughAChildIsAssigned) {
    const auto tasks = insert_category("Tasks");
    const auto calls = insert_category("Calls", tasks);
    const auto item = insert_item("item");
    assign(item, calls);
    // The item has no row of its own for Tasks, merely one for the child Calls. The toggle looks
    // at the item's own row, so it assigns Tasks instead of refusing it.
    ASSERT_TRUE(toggle(item, tasks).ok());
    EXPECT_TRUE(has_row(item, tasks, "explicit"));
    EXPECT_FALSE(has_row(item, tasks, "excluded"));
}

TEST_F(AssignmentToggle, AnExclusiveCategoryClearsItsSiblings) {
    const auto a = insert_category("A", std::nullopt, "numeric");
    const auto b = insert_category("B");
    const auto c = insert_category("C");
    const auto parent = insert_category("Parent");
    const auto child = insert_category("Child", parent);
    // A and B are exclusive and share the top level. C is a sibling without the flag, and Child
    // has the flag but another parent, so neither may be cleared when B is assigned.
    exec("UPDATE categories SET exclusive=1 WHERE name IN ('A','B','Child')");
    const auto item = insert_item("item");
    assign(item, a);
    assign(item, a, "automatic");
    insert_value(item, a, 1.0);
    assign(item, c);
    assign(item, child);
    ASSERT_TRUE(toggle(item, b).ok());
    EXPECT_TRUE(has_row(item, b, "explicit"));
    // The literal 1 is the id of A, the first category inserted here; adding one before it would
    // make the check look at another row. Both the explicit and the automatic row of A must be
    // gone, along with its value.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE category_id=1"), 0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_TRUE(has_row(item, c, "explicit"));
    EXPECT_TRUE(has_row(item, child, "explicit"));
}

TEST_F(AssignmentToggle, WithdrawingARefusalOfAnExclusiveCategoryLeavesTheSiblings) {
    const auto a = insert_category("A");
    const auto b = insert_category("B");
    exec("UPDATE categories SET exclusive=1");
    const auto item = insert_item("item");
    assign(item, a);
    assign(item, b, "excluded");
    // This toggle deletes the refusal of B but does not assign B, so there is no new holder for
    // which A would have to give way.
    ASSERT_TRUE(toggle(item, b).ok());
    EXPECT_TRUE(has_row(item, a, "explicit"));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE category_id=2"), 0);
}

TEST_F(AssignmentToggle, AnUnknownCategoryFailsOnTheExclusiveQuery) {
    const auto item = insert_item("item");
    // Nothing has id 77, and the lookup that expects one row reports its absence before anything
    // is assigned.
    EXPECT_EQ(toggle(item, 77).error().message(), "query returned no rows");
}

TEST_F(AssignmentToggle, RunsTheRulesAfterwards) {
    const auto home = insert_category("Home");
    const auto seen = insert_category("Seen");
    add_rule(seen, "category Home");
    const auto item = insert_item("item");
    ASSERT_TRUE(toggle(item, home).ok());
    // The rule gives Seen to items that hold Home, so this row appears without a separate call to
    // run the rules. Once Home is refused, the condition no longer holds and the row is withdrawn
    // again.
    EXPECT_TRUE(has_row(item, seen, "conditional"));
    ASSERT_TRUE(toggle(item, home).ok());
    EXPECT_FALSE(has_row(item, seen, "conditional"));
}

}  // namespace
}  // namespace zq
