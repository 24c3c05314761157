/*
 * Computes the summary text under a view column. Each item's number, if it has one, goes into a
 * tally that keeps a running total, a count and an extreme, and the tally then formats the one
 * figure the column asks for. The tally refers to the column instead of copying it, so the column
 * must outlive it.
 */
#include "model/view/aggregate_footer.hpp"

#include <cmath>
#include <optional>

#include "model/view/cell.hpp"
#include "model/view/number_format.hpp"

namespace zq {

namespace {

// Items without a number are left out of the count as well: 4, nothing and 8 average to 6, with a
// count of 2.
void collect(const ColumnNumbers& numbers, const Item& item, AggregateTally& tally) {
    if (auto number = numbers.of(item)) tally.add(*number);
}

}  // namespace

void AggregateTally::add(double number) {
    // The sum runs in item order; an extreme starts from the first number.
    if (column_->aggregate == Aggregate::Min)
        extreme_ = count_ == 0 ? number : std::fmin(extreme_, number);
    else if (column_->aggregate == Aggregate::Max)
        extreme_ = count_ == 0 ? number : std::fmax(extreme_, number);
    total_ += number;
    // Counted last, because the extremes above use a zero count to recognise the first number. For
    // a minimum, 5 then 3 stores 5 outright and then takes the smaller, 3.
    ++count_;
}

std::string AggregateTally::footer_text() const {
    const ViewColumn& column = *column_;
    if (column.aggregate == Aggregate::None) return {};
    if (column.aggregate == Aggregate::Count) return "Count " + std::to_string(count_);
    // Keeps the average from dividing by zero and hides a total or extreme of nothing. Count has
    // already returned, so an empty column still shows "Count 0".
    if (count_ == 0) return {};

    const char* label = "";
    double result = 0.0;
    switch (column.aggregate) {
        case Aggregate::Sum:
            label = "Total";
            result = total_;
            break;
        case Aggregate::Avg:
            label = "Average";
            result = total_ / static_cast<double>(count_);
            break;
        case Aggregate::Min:
            label = "Minimum";
            result = extreme_;
            break;
        case Aggregate::Max:
            label = "Maximum";
            result = extreme_;
            break;
        // Both have returned above; naming them keeps the switch complete over the enumeration.
        case Aggregate::None:
        case Aggregate::Count:
            return {};
    }
    return std::string(label) + " " + format_column_number(column, result);
}

std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items) {
    if (column.aggregate == Aggregate::None) return {};
    const ColumnNumbers numbers(column);
    AggregateTally tally(column);
    for (const auto& item : items) collect(numbers, item, tally);
    return tally.footer_text();
}

// Summarises only the chosen items, in the order of `positions`. A position past the end is
// skipped, and a repeated one is counted each time.
std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items,
                                  std::span<const std::size_t> positions) {
    if (column.aggregate == Aggregate::None) return {};
    const ColumnNumbers numbers(column);
    AggregateTally tally(column);
    for (std::size_t position : positions) {
        if (position < items.size()) collect(numbers, items[position], tally);
    }
    return tally.footer_text();
}

}  // namespace zq
