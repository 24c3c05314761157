/*
 * Replaces and lists the rules of a category and lists the recorded rule conflicts. A save parses
 * both texts before it starts a write transaction, so texts that fail to parse never reach the
 * database. Inside the transaction the order is fixed: old rows go first, then the new rule is
 * inserted, and its row id is used to mark the items that count as already handled.
 */
#include "db/document.hpp"
#include "db/rule_action.hpp"
#include "db/rule_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Removes the category's rules and, with them gone or their condition blank,
// what conditions wrote for the category.
Status delete_rules(sql::Connection& connection, std::int64_t category_id,
                    bool drop_conditional_rows) {
    // The rule deletion has to stay first, because a count of 1 runs that entry alone. A count of
    // 3 also removes the assignments and values marked 'conditional'; rows with another assignment
    // survive either way.
    const char* const statements[] = {
        "DELETE FROM category_rules WHERE category_id=?1",
        "DELETE FROM item_categories WHERE category_id=?1 AND assignment='conditional'",
        "DELETE FROM item_values WHERE category_id=?1 AND assignment='conditional'",
    };
    const std::size_t count = drop_conditional_rows ? 3 : 1;
    for (std::size_t index = 0; index < count; ++index) {
        ZQ_TRY(auto statement, connection.prepare(statements[index]));
        statement.bind(1, category_id);
        ZQ_TRY_STATUS(statement.run());
    }
    return success();
}

}  // namespace

Status Document::save_category_rules(std::int64_t category_id, std::string_view condition,
                                     std::string_view action) {
    ZQ_TRY(const std::optional<CategoryRuleTexts> rule, parse_category_rule(condition, action));
    // No rule results from the two texts, so no condition remains to justify conditional rows, and
    // they are dropped along with the rule.
    if (!rule) {
        return sql::with_write_transaction(
            connection_, [&] { return delete_rules(connection_, category_id, true); });
    }
    const std::string_view trimmed_condition = rule->condition;
    // This reference points into `rule` and the callback captures it by reference, so `rule` must
    // stay alive until the transaction returns.
    const RuleAction& parsed_action = rule->action;

    return sql::with_write_transaction(connection_, [&]() -> Status {
        // A rule may have an action and a blank condition; then the conditional rows go too. With
        // a condition present they stay, and this step removes just the old rule row.
        ZQ_TRY_STATUS(delete_rules(connection_, category_id, trimmed_condition.empty()));
        ZQ_TRY(auto insert, connection_.prepare(
                                "INSERT INTO category_rules(category_id,condition_expr,action_kind,"
                                "action_value,enabled,sort_order) VALUES(?1,?2,?3,?4,1,0)"));
        insert.bind_all(category_id, trimmed_condition, as_text(parsed_action.kind),
                        parsed_action.value);
        ZQ_TRY_STATUS(insert.run());
        // Without an action there is nothing that could fire, so no items need marking.
        if (parsed_action.kind == RuleActionKind::None) return success();
        // The items already in the category directly have "had" the action, so
        // saving a rule never fires it for them.
        const std::int64_t rule_id = connection_.last_insert_rowid();
        // Exclusion wins: an item with both an 'excluded' row and another row for this category
        // gets no mark. OR IGNORE lets the statement continue past a pair that a uniqueness
        // constraint rejects.
        ZQ_TRY(auto mark,
               connection_.prepare(
                   "INSERT OR IGNORE INTO rule_action_runs(rule_id,item_id) "
                   "SELECT ?1,ic.item_id FROM item_categories ic WHERE ic.category_id=?2 AND "
                   "ic.assignment<>'excluded' AND NOT EXISTS(SELECT 1 FROM item_categories ex "
                   "WHERE ex.item_id=ic.item_id AND ex.category_id=ic.category_id AND "
                   "ex.assignment='excluded')"));
        mark.bind_all(rule_id, category_id);
        return mark.run();
    });
}

Result<std::vector<CategoryRule>> Document::list_category_rules(std::int64_t category_id) {
    // Saved rules have sort_order 0, so among them the id decides the order.
    ZQ_TRY(auto statement,
           connection_.prepare("SELECT id,category_id,condition_expr,action_kind,action_value,"
                               "enabled FROM category_rules WHERE category_id=?1 ORDER BY "
                               "sort_order,id"));
    statement.bind(1, category_id);
    return read_category_rules(statement);
}

Result<std::vector<RuleConflict>> Document::list_rule_conflicts() {
    // The inner join leaves out conflicts whose item row no longer exists. The latest update comes
    // first.
    ZQ_TRY(auto statement,
           connection_.prepare("SELECT rc.item_id,i.text,rc.message FROM rule_conflicts rc JOIN "
                               "items i ON i.id=rc.item_id ORDER BY rc.updated_at DESC"));
    std::vector<RuleConflict> conflicts;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        // No rows gives an empty list; a failing step or column read returns its error instead of
        // a partial list.
        if (!has_row) return conflicts;
        RuleConflict conflict;
        ZQ_TRY(conflict.item_id, statement.column_int64(0));
        ZQ_TRY(conflict.item_text, statement.column_text(1));
        ZQ_TRY(conflict.message, statement.column_text(2));
        conflicts.push_back(std::move(conflict));
    }
}

}  // namespace zq
