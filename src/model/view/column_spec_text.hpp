#pragma once

#include <string>

#include "model/view/view.hpp"
#include "model/view/view_column.hpp"

namespace zq {

// Column specifications are written without escaping: a heading, label or
// category name holding ":" or "," does not read back as it was.

// All eleven ":"-separated fields of one column, as in
// numeric[Expenses]:14:Amount:sum:$:2:dot:comma:parentheses:percent:right.
std::string column_spec_text(const ViewColumn& column);

// The text of every column, in order, joined with ",".
std::string view_columns_text(const View& view);

}  // namespace zq
