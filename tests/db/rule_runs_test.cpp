/*
 * Runs category rules on a list of ids, on one item, on all live items, and as the last step of
 * filing or adding an item. An action fires once while its item stays a member, and a row in
 * rule_action_runs remembers that. `execute_rules` deletes such rows so that actions fire again,
 * while the plain runs respect them. The tests set up rules through the fixture, run them and read
 * the resulting rows.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/rule_fixture.hpp"

namespace zq {
namespace {

class RuleRuns : public testing_support::RuleFixture {};

TEST_F(RuleRuns, ExecuteWithNoIdsGivesZeroes) {
    auto result = doc().execute_rules({});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, (RuleExecution{0, 0}));
}

TEST_F(RuleRuns, ExecuteRunsActionsOnceMoreAndCountsConflicts) {
    const auto home = insert_category("Home");
    const auto flip = insert_category("Flip");
    const auto rule = add_rule(home, "", "priority", "1");
    // Flip's condition holds just when Flip is absent, so it never settles. The text part keeps
    // this to the item "spin" and leaves "calm" without a conflict.
    add_rule(flip, "not category Flip and text=spin");
    const auto calm = insert_item("calm");
    const auto spinning = insert_item("spin");
    assign(calm, home);
    run_rules(calm);
    exec("UPDATE items SET priority=3");
    run_rules(calm);
    // The first run set the priority to 1 and the test then changed it to 3. The second run leaves
    // the 3, since the action has already run for this member; the `execute_rules` call below sets
    // it back to 1.
    EXPECT_EQ(query_int("SELECT priority FROM items WHERE id=1"), 3);

    auto result = doc().execute_rules({calm, spinning, spinning, 99}, now);
    ASSERT_TRUE(result.ok()) << result.error().chain_text();
    // The first number counts the ids as given, with the repeated one and the unknown 99, so it is
    // 4. The second counts conflicted items, so "spin" adds 1 although it is listed twice.
    EXPECT_EQ(*result, (RuleExecution{4, 1}));
    EXPECT_EQ(query_int("SELECT priority FROM items WHERE id=1"), 1);
    EXPECT_TRUE(has_run(rule, calm));
}

TEST_F(RuleRuns, ExecuteTakesMoreIdsThanSqliteTakesVariables) {
    const auto flip = insert_category("Flip");
    add_rule(flip, "not category Flip");
    const auto item = insert_item("item");
    // SQLite's usual limit is 32766 variables in a statement, so 40000 ids cannot be bound in one
    // go. All but the last name no item; the real one stands at the end, so its conflict is
    // counted only if the whole list is worked through.
    std::vector<std::int64_t> ids(40000, 1000000);
    ids.back() = item;
    auto result = doc().execute_rules(ids, now);
    ASSERT_TRUE(result.ok()) << result.error().chain_text();
    EXPECT_EQ(*result, (RuleExecution{40000, 1}));
}

// Records the text of every statement the connection starts.
int record_statement(unsigned, void* context, void*, void* sql) {
    // For this event SQLite passes the unexpanded SQL as the last argument, so parameters are
    // still question marks and the text can be prepared again below. It is copied because the
    // pointer belongs to SQLite.
    static_cast<std::vector<std::string>*>(context)->push_back(static_cast<const char*>(sql));
    return 0;
}

TEST_F(RuleRuns, TheRunRowDeleteUsesTheKey) {
    const auto home = insert_category("Home");
    add_rule(home, "", "priority", "1");
    const auto item = insert_item("calm");
    assign(item, home);
    // The statements `execute_rules` runs, as it runs them.
    std::vector<std::string> statements;
    sqlite3* handle = doc().connection().handle();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, record_statement, &statements);
    auto result = doc().execute_rules({item}, now);
    // Tracing has to stop before the loop below. The EXPLAIN statements run there would otherwise
    // be appended to the vector while it is being walked.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    ASSERT_TRUE(result.ok()) << result.error().chain_text();

    std::size_t deletes = 0;
    for (const std::string& sql : statements) {
        if (!sql.starts_with("DELETE FROM rule_action_runs")) continue;
        ++deletes;
        auto plan = doc().connection().prepare_uncached("EXPLAIN QUERY PLAN " + sql);
        ASSERT_TRUE(plan.ok()) << sql;
        std::string details;
        while (*plan->step()) details += *plan->column_text(3) + "\n";
        // The index is the one SQLite makes by itself for a key constraint. Both columns must
        // appear in the search; a match on rule_id alone would visit the rows of every item under
        // that rule.
        EXPECT_NE(details.find("INDEX sqlite_autoindex_rule_action_runs_1 (rule_id=? AND "
                               "item_id=?)"),
                  std::string::npos)
            << sql << "\n"
            << details;
        EXPECT_EQ(details.find("SCAN rule_action_runs"), std::string::npos) << sql << "\n"
                                                                            << details;
    }
    // Without a matching statement the loop checks nothing, so this keeps the test from passing
    // emptily.
    EXPECT_GT(deletes, 0u);
}

TEST_F(RuleRuns, AllLiveItemsAreRunAndTrashedOnesLeftAlone) {
    const auto open = insert_category("Open");
    add_rule(open, "open");
    const auto live = insert_item("live");
    const auto trashed = insert_item("trashed");
    exec("UPDATE items SET discarded=1 WHERE id=2");
    ASSERT_TRUE(doc().apply_rules_to_all(now).ok());
    EXPECT_TRUE(has_row(live, open, "conditional"));
    EXPECT_FALSE(has_row(trashed, open, "conditional"));
}

TEST_F(RuleRuns, AStoredConditionThatDoesNotParseFailsEveryRun) {
    const auto home = insert_category("Home");
    // There is no operator between the field and the number, so parsing fails as soon as a run
    // reads the rule.
    add_rule(home, "priority 3");
    insert_item("item");
    EXPECT_EQ(doc().apply_rules_to_all(now).error().message(), "expected a comparison operator");
    EXPECT_EQ(doc().apply_rules(1, now).error().message(), "expected a comparison operator");
    // No live item: nothing reads the rules.
    exec("DELETE FROM items");
    EXPECT_TRUE(doc().apply_rules_to_all(now).ok());
}

TEST_F(RuleRuns, RefilingFilesByPhrasesThenRunsTheRules) {
    const auto calls = insert_category("Calls", std::nullopt, "standard", 0, "call");
    const auto phoned = insert_category("Phoned");
    // This condition can hold only after the phrase "call" has filed the item under Calls, so it
    // shows that filing comes before the rules.
    add_rule(phoned, "category Calls");
    const auto item = insert_item("call Ann");
    ASSERT_TRUE(doc().refile_all(now).ok());
    EXPECT_TRUE(has_row(item, calls, "automatic"));
    EXPECT_TRUE(has_row(item, phoned, "conditional"));
}

TEST_F(RuleRuns, RulesRunAfterACaptureAndARuleOnAParentActsOnceThroughTheChild) {
    const auto parent = insert_category("Parent");
    const auto child = insert_category("Child", parent, "standard", 0, "report");
    const auto folder = insert_category("Done-Folder");
    ASSERT_TRUE(doc().save_category_rules(parent, "", "assign:Done-Folder").ok());
    auto id = doc().add_item("write report", now);
    ASSERT_TRUE(id.ok()) << id.error().chain_text();
    EXPECT_TRUE(has_row(*id, child, "automatic"));
    EXPECT_TRUE(has_row(*id, folder, "explicit"));
    // Leaving the child re-arms the action; coming back runs it once more.
    exec("DELETE FROM item_categories WHERE category_id=" + std::to_string(folder));
    exec("DELETE FROM item_categories WHERE category_id=" + std::to_string(child));
    run_rules(*id);
    // The folder row was deleted by hand as well, so its absence shows that the action did not run
    // for a non-member. Its return below can then come only from the new assignment.
    EXPECT_FALSE(has_row(*id, folder, "explicit"));
    assign(*id, child);
    run_rules(*id);
    EXPECT_TRUE(has_row(*id, folder, "explicit"));
}

}  // namespace
}  // namespace zq
