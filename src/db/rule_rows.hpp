#pragma once

#include <vector>

#include "db/category_rule.hpp"
#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// Maps the columns id, category_id, condition_expr, action_kind, action_value,
// enabled. An action word outside the fourteen fails as a conversion error of
// its column carrying "unsupported RuleActionKind {}".
Result<CategoryRule> read_category_rule_row(const sql::Statement& row);

// Every row of the statement; the first row that fails to convert ends the read.
Result<std::vector<CategoryRule>> read_category_rules(sql::Statement& statement);

}  // namespace zq
