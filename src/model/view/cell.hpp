#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/records.hpp"
#include "model/view/view_column.hpp"

namespace zq {

// The plain text of one cell. Dates are the stored RFC 3339 texts unchanged;
// numbers are their shortest round-trip text ("5", "2.5", "-0"). A lookup that
// finds nothing, and an unknown field word, give an empty text.
std::string column_cell_text(const ViewColumn& column, const Item& item);

// The number of one cell: the priority for priority columns, the item's value
// for a value column without a category, and the number held for the category
// for value and numeric columns with one. Every other column has none.
std::optional<double> column_numeric_value(const ViewColumn& column, const Item& item);

// `column_numeric_value` with the column's source of numbers worked out once,
// for a walk over many items. The column must outlive it.
class ColumnNumbers {
public:
    explicit ColumnNumbers(const ViewColumn& column);
    std::optional<double> of(const Item& item) const;

private:
    enum class Source : std::uint8_t { None, Priority, Value, Category };
    Source source_ = Source::None;
    const ViewColumn* column_ = nullptr;
};

}  // namespace zq
