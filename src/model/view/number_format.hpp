#pragma once

#include <string>

#include "model/view/view_column.hpp"

namespace zq {

// A number as the column's number settings show it: `decimals` digits rounded
// half to even on the exact value of the double, integer digits grouped in
// threes by the thousands separator, the decimal separator, the label (a
// currency sign in front, any other label after one blank) and the negative
// style wrapped around all of it. Negative zero counts as negative.
// Examples: 1,234,567.89 / 1.234.567,89 / $1,234.50 / ($5.00) / 5.00 km-
std::string format_column_number(const ViewColumn& column, double number);

}  // namespace zq
