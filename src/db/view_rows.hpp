#pragma once

#include "db/sqlite/connection.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"

namespace zq {

// id, name, kind, filter_value, sort_key, show_done, filter_expr; no columns or
// sections yet.
Result<View> read_view_row(const sql::Statement& row);

// field, category name (NULL for none), heading, width, aggregate, number_label,
// decimals, decimal_separator, thousands_separator, negative_style,
// percent_total, alignment.
Result<ViewColumn> read_view_column_row(const sql::Statement& row);

// id, heading, filter_expr, collapsed.
Result<ViewSection> read_view_section_row(const sql::Statement& row);

}  // namespace zq
