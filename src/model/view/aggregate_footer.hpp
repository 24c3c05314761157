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

// A column's aggregate taken one number at a time, in item order, so that
// several footers can be filled in one walk over the items; its text is the
// footer's text for the numbers added. The column must outlive it.
class AggregateTally {
public:
    explicit AggregateTally(const ViewColumn& column) : column_(&column) {}
    void add(double number);
    std::string footer_text() const;

private:
    const ViewColumn* column_;
    std::size_t count_ = 0;
    double total_ = 0.0;
    double extreme_ = 0.0;  // the minimum or maximum, for those aggregates
};

}  // namespace zq
