#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/category_rule.hpp"
#include "support/rule_fixture.hpp"

namespace zq {
namespace {

class RuleFixedPoint : public testing_support::RuleFixture {
protected:
    // Category Ck holds when Ck-1 does, rules in chain order. Each pass reads
    // the item as it was at the start of the pass, so one link is added per
    // pass: fifteen links settle in the sixteenth pass, sixteen are still
    // changing in it.
    std::vector<std::int64_t> build_chain(int links) {
        std::vector<std::int64_t> categories;
        for (int k = 0; k <= links; ++k) {
            categories.push_back(insert_category("C" + std::to_string(k)));
        }
        for (int k = 1; k <= links; ++k) {
            add_rule(categories[k], "category C" + std::to_string(k - 1), "none", "", k);
        }
        return categories;
    }
};

TEST_F(RuleFixedPoint, NoRulesOnlyClearsTheConflictRow) {
    const auto item = insert_item("item");
    exec("INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES(1,'old','2026-01-01')");
    run_rules(item);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 0);
    EXPECT_EQ(*text_of("SELECT updated_at FROM items"), "2026-01-01T09:00:00+00:00");
}

TEST_F(RuleFixedPoint, AnIdWithoutAnItemSucceedsAndWritesNothing) {
    const auto urgent = insert_category("Urgent");
    add_rule(urgent, "priority <= 1");
    run_rules(99);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 0);
}

TEST_F(RuleFixedPoint, ConditionsFollowTheItemAndTakeTheirValuesAlong) {
    const auto urgent = insert_category("Urgent", std::nullopt, "numeric");
    add_rule(urgent, "priority <= 1");
    const auto item = insert_item("item");
    run_rules(item);
    EXPECT_FALSE(has_row(item, urgent, "conditional"));
    exec("UPDATE items SET priority=1");
    run_rules(item);
    EXPECT_TRUE(has_row(item, urgent, "conditional"));
    exec("INSERT INTO item_values(item_id,category_id,numeric_value,assignment) "
         "VALUES(1,1,4,'conditional')");
    exec("UPDATE items SET priority=3");
    run_rules(item);
    EXPECT_FALSE(has_row(item, urgent, "conditional"));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
}

TEST_F(RuleFixedPoint, AConditionOnAChildMakesTheItemAMemberOfTheParentForActions) {
    const auto parent = insert_category("Parent");
    const auto child = insert_category("Child", parent);
    const auto folder = insert_category("Done-Folder");
    add_rule(parent, "", "assign", "done-folder");
    add_rule(child, "text=report");
    const auto item = insert_item("report");
    run_rules(item);
    EXPECT_TRUE(has_row(item, child, "conditional"));
    EXPECT_TRUE(has_row(item, folder, "explicit"));
}

// Three conditions that chase each other around a ring never settle: A holds
// while C is absent, B follows A, C follows B. Each pass reads the item as it
// was at the start of the pass, so the ring turns one step per pass and
// repeats every six passes; after sixteen it stands where pass four left it.
TEST_F(RuleFixedPoint, ARingOfConditionsStopsAfterSixteenPassesWithAConflict) {
    const auto a = insert_category("A");
    const auto b = insert_category("B");
    const auto c = insert_category("C");
    add_rule(a, "not category C", "none", "", 0);
    add_rule(b, "category A", "none", "", 1);
    const auto c_rule = add_rule(c, "category B", "none", "", 2);
    const auto item = insert_item("spinning");
    run_rules(item);
    EXPECT_FALSE(has_row(item, a, "conditional"));
    EXPECT_TRUE(has_row(item, b, "conditional"));
    EXPECT_TRUE(has_row(item, c, "conditional"));
    EXPECT_EQ(*text_of("SELECT message FROM rule_conflicts WHERE item_id=1"),
              "category conditions did not converge after 16 passes");
    auto conflicts = doc().list_rule_conflicts();
    ASSERT_TRUE(conflicts.ok());
    EXPECT_EQ(*conflicts, (std::vector<RuleConflict>{{item, "spinning", kRuleConflictMessage}}));

    // Once the rules settle, the next run removes the conflict.
    exec("DELETE FROM category_rules WHERE id=" + std::to_string(c_rule));
    run_rules(item);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 0);
}

TEST_F(RuleFixedPoint, ASecondConflictReplacesTheFirstRow) {
    const auto flip = insert_category("Flip");
    add_rule(flip, "not category Flip");
    const auto item = insert_item("item");
    exec("INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES(1,'old','2000-01-01')");
    run_rules(item);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 1);
    EXPECT_EQ(*text_of("SELECT message FROM rule_conflicts"), kRuleConflictMessage);
    EXPECT_NE(*text_of("SELECT updated_at FROM rule_conflicts"), "2000-01-01");
}

TEST_F(RuleFixedPoint, AChainOfFifteenConditionsSettles) {
    const auto chain = build_chain(15);
    const auto item = insert_item("item");
    assign(item, chain[0]);
    run_rules(item);
    for (int k = 1; k <= 15; ++k) EXPECT_TRUE(has_row(item, chain[k], "conditional")) << k;
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 0);
}

TEST_F(RuleFixedPoint, AChainOfSixteenConditionsRecordsAConflict) {
    const auto chain = build_chain(16);
    const auto item = insert_item("item");
    assign(item, chain[0]);
    run_rules(item);
    // The sixteenth pass still added the last link, and it stays.
    for (int k = 1; k <= 16; ++k) EXPECT_TRUE(has_row(item, chain[k], "conditional")) << k;
    EXPECT_EQ(*text_of("SELECT message FROM rule_conflicts WHERE item_id=1"),
              kRuleConflictMessage);
    // A further run finds nothing left to change and clears the conflict.
    run_rules(item);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 0);
}

}  // namespace
}  // namespace zq
