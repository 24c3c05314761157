#pragma once

#include "filter/filter_expr.hpp"

namespace zq {

// True when the expression holds a due or overdue predicate, so that whether an
// item matches can change as the clock moves.
bool filter_reads_clock(const FilterExpr& expr);

}  // namespace zq
