/*
 * Turns rule rows into `CategoryRule` values by column position, so a query feeding these readers
 * must select its columns in exactly the order the row reader uses; the list keeps the statement's
 * row order.
 */
#include "db/rule_rows.hpp"

#include "db/enum_column.hpp"

namespace zq {

Result<CategoryRule> read_category_rule_row(const sql::Statement& row) {
    CategoryRule rule;
    ZQ_TRY(rule.id, row.column_int64(0));
    ZQ_TRY(rule.category_id, row.column_int64(1));
    ZQ_TRY(rule.condition_expr, row.column_text(2));
    ZQ_TRY(rule.action_kind, parse_enum_column(row, 3, rule_action_kind_from_text));
    ZQ_TRY(rule.action_value, row.column_text(4));
    ZQ_TRY(std::int64_t enabled, row.column_int64(5));
    // Any non-zero integer counts as enabled, so 2 loads as true.
    rule.enabled = enabled != 0;
    return rule;
}

Result<std::vector<CategoryRule>> read_category_rules(sql::Statement& statement) {
    std::vector<CategoryRule> rules;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return rules;
        ZQ_TRY(CategoryRule rule, read_category_rule_row(statement));
        rules.push_back(std::move(rule));
    }
}

}  // namespace zq
