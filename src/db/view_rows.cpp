/*
 * Copies rows of views, columns and sections into their structs. Fields are read by fixed
 * position, so the SELECT lists must keep the same order. The first column that cannot be read
 * ends the row with its error, and no half-filled struct is returned.
 */
#include "db/view_rows.hpp"

#include <limits>

#include "db/enum_column.hpp"
#include "model/kinds.hpp"

namespace zq {

namespace {

// Compares in 64 bits before narrowing: a width of 70000 is an error instead of wrapping to 4464.
// The whole range of T must fit in a signed 64-bit integer.
template <typename T>
Result<T> bounded_integer_column(const sql::Statement& row, int column) {
    ZQ_TRY(std::int64_t value, row.column_int64(column));
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return Error::format("integer {} out of range at index: {}", value, column);
    }
    return static_cast<T>(value);
}

}  // namespace

Result<View> read_view_row(const sql::Statement& row) {
    View view;
    ZQ_TRY(view.id, row.column_int64(0));
    ZQ_TRY(view.name, row.column_text(1));
    ZQ_TRY(view.kind, parse_enum_column(row, 2, view_kind_from_text));
    ZQ_TRY(view.filter_value, row.column_text(3));
    ZQ_TRY(view.sort_key, row.column_text(4));
    ZQ_TRY(view.show_done, row.column_bool(5));
    // Kept as text; nothing here checks that it parses.
    ZQ_TRY(view.filter_expr, row.column_text(6));
    return view;
}

Result<ViewColumn> read_view_column_row(const sql::Statement& row) {
    ViewColumn column;
    ZQ_TRY(column.field, row.column_text(0));
    // NULL becomes an absent category, which stays distinct from an empty name.
    ZQ_TRY(column.category, row.column_optional_text(1));
    ZQ_TRY(column.heading, row.column_text(2));
    ZQ_TRY(column.width, bounded_integer_column<std::uint16_t>(row, 3));
    ZQ_TRY(column.aggregate, parse_enum_column(row, 4, aggregate_from_text));
    ZQ_TRY(column.number_label, row.column_text(5));
    ZQ_TRY(column.decimals, bounded_integer_column<std::uint8_t>(row, 6));
    ZQ_TRY(column.decimal_separator, row.column_text(7));
    ZQ_TRY(column.thousands_separator, row.column_text(8));
    ZQ_TRY(column.negative_style, row.column_text(9));
    ZQ_TRY(column.percent_total, row.column_bool(10));
    ZQ_TRY(column.alignment, row.column_text(11));
    return column;
}

Result<ViewSection> read_view_section_row(const sql::Statement& row) {
    ViewSection section;
    ZQ_TRY(section.id, row.column_int64(0));
    ZQ_TRY(section.heading, row.column_text(1));
    ZQ_TRY(section.filter_expr, row.column_text(2));
    ZQ_TRY(section.collapsed, row.column_bool(3));
    return section;
}

}  // namespace zq
