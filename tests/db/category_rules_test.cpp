/*
 * Covers storing and listing the rule of a category, and the rows that saving it adds or removes.
 * A save parses the condition and the action first, then replaces the category's rule, so a parse
 * error leaves the old one in place. It also drops conditional rows that no condition can justify
 * any more and records the current direct members in rule_action_runs when the rule has an action.
 * The remaining tests write rows by SQL to check the order of rules and conflicts.
 */
#include <gtest/gtest.h>

#include "support/document_fixture.hpp"

namespace zq {
namespace {

class CategoryRules : public testing_support::DocumentFixture {
protected:
    void SetUp() override {
        // The base set-up must come first, since it provides the document that the next calls
        // fill. With the starter categories cleared, Home gets id 1, and the three items get 1, 2
        // and 3 in the order of insertion. The SQL in later tests uses these numbers, so new rows
        // belong after the existing ones.
        DocumentFixture::SetUp();
        clear_categories();
        home = insert_category("Home");
        child = insert_category("Kitchen", home);
        item = insert_item("wash up");
        other = insert_item("other");
        via_child = insert_item("via child");
    }
    std::int64_t home = 0, child = 0, item = 0, other = 0, via_child = 0;
};

TEST_F(CategoryRules, SaveStoresOneTrimmedRuleAndListsIt) {
    // Blanks around the parts and capitals in the action word are accepted on input. The second
    // save then replaces this rule, so the list holds one entry.
    ASSERT_TRUE(doc().save_category_rules(home, "  priority <= 1 ", " Assign : Done ").ok());
    ASSERT_TRUE(doc().save_category_rules(home, "done", "priority:2").ok());
    auto rules = doc().list_category_rules(home);
    ASSERT_TRUE(rules.ok());
    ASSERT_EQ(rules->size(), 1u);
    const CategoryRule& rule = (*rules)[0];
    EXPECT_EQ(rule.category_id, home);
    EXPECT_EQ(rule.condition_expr, "done");
    // The text "priority:2" is split at the colon into the kind and the value, and the value is
    // kept as text.
    EXPECT_EQ(rule.action_kind, RuleActionKind::Priority);
    EXPECT_EQ(rule.action_value, "2");
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(query_int("SELECT sort_order FROM category_rules"), 0);
}

TEST_F(CategoryRules, SaveMarksDirectMembersOnly) {
    // Of the three items just one counts as a direct member: "other" is explicit but also
    // excluded, and "via child" belongs to Home through Kitchen alone.
    assign(item, home, "automatic");
    assign(other, home, "explicit");
    assign(other, home, "excluded");
    assign(via_child, child, "explicit");
    ASSERT_TRUE(doc().save_category_rules(home, "", "priority:1").ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_action_runs"), 1);
    EXPECT_EQ(query_int("SELECT item_id FROM rule_action_runs"), item);
    // A rule without an action marks nothing.
    ASSERT_TRUE(doc().save_category_rules(home, "done", "").ok());
    // Saving again also removes the mark left by the previous rule; otherwise the count would
    // still be 1.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_action_runs"), 0);
}

TEST_F(CategoryRules, BlankConditionDropsConditionalRowsAndBothBlankDropsTheRule) {
    assign(item, home, "conditional");
    assign(other, home, "explicit");
    // Uses item 1 and category 1, the ids of "wash up" and Home, to give the conditional
    // assignment a conditional value as well.
    exec("INSERT INTO item_values(item_id,category_id,numeric_value,assignment) "
         "VALUES(1,1,2.5,'conditional')");
    // A condition is present, so the conditional row stays, although the rule has no action.
    ASSERT_TRUE(doc().save_category_rules(home, "done", "none").ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE assignment='conditional'"), 1);
    // Without a condition nothing can keep the item in Home conditionally, so the assignment and
    // its value both go. The rule itself remains because it still has an action.
    ASSERT_TRUE(doc().save_category_rules(home, " ", "priority:1").ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE assignment='conditional'"), 0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM category_rules"), 1);
    // The previous save deleted this row, so it is put back to show that dropping the rule clears
    // it too.
    assign(item, home, "conditional");
    ASSERT_TRUE(doc().save_category_rules(home, "  ", " ").ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM category_rules"), 0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE assignment='conditional'"), 0);
    // The one row left is the explicit assignment of the other item, which no save here may touch.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 1);
}

TEST_F(CategoryRules, ParseErrorsWriteNothing) {
    ASSERT_TRUE(doc().save_category_rules(home, "done", "priority:1").ok());
    // A bad condition is reported under a general message with the parser's own words as its
    // cause, while the bad action below puts its text in the message itself.
    auto bad_condition = doc().save_category_rules(home, "(done", "priority:2");
    ASSERT_FALSE(bad_condition.ok());
    EXPECT_EQ(bad_condition.error().message(), "invalid category rule condition");
    EXPECT_EQ(bad_condition.error().causes(), std::vector<std::string>{"missing closing parenthesis"});
    auto bad_action = doc().save_category_rules(home, "open", "priority");
    ASSERT_FALSE(bad_action.ok());
    EXPECT_EQ(bad_action.error().message(), "rule action priority needs a value");
    auto rules = doc().list_category_rules(home);
    ASSERT_EQ(rules->size(), 1u);
    // Both failed saves came with a new condition or action, yet the rule from the first save is
    // still the one listed.
    EXPECT_EQ((*rules)[0].condition_expr, "done");
}

TEST_F(CategoryRules, ListsInSortOrderAndRefusesUnknownActionWords) {
    // The rule with sort order 2 is inserted before the one with 1, so insertion order would fail
    // the checks. The disabled rule must be listed as well, with its flag off.
    exec("INSERT INTO category_rules(category_id,condition_expr,action_kind,action_value,enabled,"
         "sort_order) VALUES(1,'b','none','',1,2),(1,'a','assign','',0,1)");
    auto rules = doc().list_category_rules(home);
    ASSERT_TRUE(rules.ok());
    ASSERT_EQ(rules->size(), 2u);
    EXPECT_EQ((*rules)[0].condition_expr, "a");
    EXPECT_FALSE((*rules)[0].enabled);
    EXPECT_EQ((*rules)[1].condition_expr, "b");
    // Stored action words must match exactly, in lower case, although saving accepts " Assign " as
    // typed. One unreadable row fails the whole list.
    exec("UPDATE category_rules SET action_kind='Assign' WHERE condition_expr='b'");
    auto broken = doc().list_category_rules(home);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().causes(),
              std::vector<std::string>{"unsupported RuleActionKind \"Assign\""});
}

TEST_F(CategoryRules, ConflictsListNewestFirst) {
    // The dates are out of step with the item ids: item 2 is newest, then 3, then 1. Neither id
    // order nor its reverse gives the expected list, and each entry also carries the text of its
    // item.
    exec("INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES"
         "(1,'m1','2026-01-01T09:00:00+00:00'),(2,'m2','2026-01-03T09:00:00+00:00'),"
         "(3,'m3','2026-01-02T09:00:00+00:00')");
    auto conflicts = doc().list_rule_conflicts();
    ASSERT_TRUE(conflicts.ok());
    EXPECT_EQ(*conflicts, (std::vector<RuleConflict>{{other, "other", "m2"},
                                                     {via_child, "via child", "m3"},
                                                     {item, "wash up", "m1"}}));
}

}  // namespace
}  // namespace zq
