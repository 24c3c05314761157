#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "model/records.hpp"
#include "model/view/view_column.hpp"

namespace zq {

// The aggregate line under a column: "Count {}" with how many items have a
// number, or "Total", "Average", "Minimum" or "Maximum", one blank and the
// result formatted by the column's number settings. Empty for aggregate none,
// and for sum, avg, min and max when no item has a number.
std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items);

// The same over the items at the given positions of a list (the rows of one
// section on screen). Every position must lie inside the list; one that does
// not is skipped.
std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items,
                                  std::span<const std::size_t> positions);

}  // namespace zq
