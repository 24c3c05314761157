#include "model/view/aggregate_footer.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "model/view/cell.hpp"
#include "model/view/number_format.hpp"

namespace zq {

namespace {

std::string footer_from_numbers(const ViewColumn& column, const std::vector<double>& numbers) {
    if (column.aggregate == Aggregate::Count) return "Count " + std::to_string(numbers.size());
    if (numbers.empty()) return {};

    double total = 0.0;
    for (double number : numbers) total += number;  // in item order

    const char* label = "";
    double result = 0.0;
    switch (column.aggregate) {
        case Aggregate::Sum:
            label = "Total";
            result = total;
            break;
        case Aggregate::Avg:
            label = "Average";
            result = total / static_cast<double>(numbers.size());
            break;
        case Aggregate::Min:
            label = "Minimum";
            result = numbers.front();
            for (double number : numbers) result = std::fmin(result, number);
            break;
        case Aggregate::Max:
            label = "Maximum";
            result = numbers.front();
            for (double number : numbers) result = std::fmax(result, number);
            break;
        case Aggregate::None:
        case Aggregate::Count:
            return {};
    }
    return std::string(label) + " " + format_column_number(column, result);
}

void collect(const ViewColumn& column, const Item& item, std::vector<double>& numbers) {
    if (auto number = column_numeric_value(column, item)) numbers.push_back(*number);
}

}  // namespace

std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items) {
    if (column.aggregate == Aggregate::None) return {};
    std::vector<double> numbers;
    for (const auto& item : items) collect(column, item, numbers);
    return footer_from_numbers(column, numbers);
}

std::string aggregate_footer_text(const ViewColumn& column, std::span<const Item> items,
                                  std::span<const std::size_t> positions) {
    if (column.aggregate == Aggregate::None) return {};
    std::vector<double> numbers;
    for (std::size_t position : positions) {
        if (position < items.size()) collect(column, items[position], numbers);
    }
    return footer_from_numbers(column, numbers);
}

}  // namespace zq
