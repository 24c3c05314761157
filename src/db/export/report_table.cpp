/*
 * Works out the contents of report tables, independent of the output format: which columns there
 * are, the text of each cell, percentages and the aggregate row, plus the title, filter and time
 * texts. report_columns expands the view's columns first, and the other functions index totals,
 * cells and aggregates by position in that expanded list. A percentage needs the total of its
 * whole group, so totals have to be known before the first row is made.
 */
#include "db/export/report_table.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>

#include "model/view/aggregate_footer.hpp"
#include "model/view/cell.hpp"
#include "model/view/number_format.hpp"
#include "util/numbers.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

constexpr std::uint16_t kPercentageWidth = 10;

}  // namespace

bool view_has_aggregates(const View& view) {
    for (const ViewColumn& column : view.columns) {
        if (column.aggregate != Aggregate::None)
            return true;
    }
    return false;
}

namespace {

// A column with a number for this item uses the column's number format; anything else falls back
// to the ordinary cell text.
std::string plain_cell_text(const ViewColumn& column, const Item& item) {
    if (std::optional<double> number = column_numeric_value(column, item)) {
        return format_column_number(column, *number);
    }
    return column_cell_text(column, item);
}

// Items without a number add nothing. The group's rows are positions in `items`, so both must come
// from the same list.
double group_total(const ViewColumn& column, std::span<const Item> items,
                   const ReportGroup& group) {
    double total = 0;
    for (std::size_t row : group.rows) {
        if (std::optional<double> number = column_numeric_value(column, items[row])) {
            total += *number;
        }
    }
    return total;
}

std::string fixed_two_decimals(double number) {
    if (!std::isfinite(number))
        return format_double(number);
    // Percentages of finite doubles can reach about 1.8e310 / 1e-308; the
    // buffer holds every fixed-point text with two decimals.
    std::array<char, 400> buffer;
    // The longest finite double has 309 digits before the point; with sign, point and two decimals
    // that is 313 characters, within the 400.
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                      std::chars_format::fixed, 2);
    if (error != std::errc())
        return format_double(number);
    return std::string(buffer.data(), end);
}

}  // namespace

// The result points into view.columns, so the view must outlive it and its columns must not be
// moved or resized meanwhile. A column headed Cost with percent_total set yields two neighbours,
// Cost and Cost %, both reading the same view column.
std::vector<ReportColumn> report_columns(const View& view) {
    std::vector<ReportColumn> columns;
    columns.reserve(view.columns.size() * 2);
    for (const ViewColumn& column : view.columns) {
        columns.push_back({&column, false, column.heading, column.alignment, column.width});
        if (column.percent_total) {
            columns.push_back({&column, true, column.heading + " %", "right", kPercentageWidth});
        }
    }
    return columns;
}

// A value of 1 in a total of 8 gives 12.50%. The text is empty when the item has no number or the
// total is zero, as with 5 and -5, which avoids dividing by zero.
std::string percentage_text(std::optional<double> number, double total) {
    // Negative zero compares equal to zero, so it counts as a zero total too.
    if (!number || total == 0)
        return {};
    return fixed_two_decimals(*number * 100 / total) + "%";
}

// Replaces whatever `cells` held, so a caller can pass the same vector for row after row. `totals`
// runs parallel to `columns`, but only the entries of percentage columns are read.
void report_row(std::span<const ReportColumn> columns, std::span<const double> totals,
                const Item& item, std::vector<std::string>& cells) {
    cells.clear();
    cells.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ViewColumn& column = *columns[i].column;
        cells.push_back(columns[i].percentage
                            ? percentage_text(column_numeric_value(column, item), totals[i])
                            : plain_cell_text(column, item));
    }
}

ReportTable report_table(const View& view, std::span<const ReportColumn> columns,
                         std::span<const Item> items, const ReportGroup& group) {
    // Totals cover this group, not the whole view, so an item listed in two sections can show a
    // different percentage in each.
    std::vector<double> totals(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].percentage)
            totals[i] = group_total(*columns[i].column, items, group);
    }
    ReportTable table;
    table.rows.reserve(group.rows.size());
    for (std::size_t row : group.rows) {
        report_row(columns, totals, items[row], table.rows.emplace_back());
    }
    // Depends on the view's columns, not on the rows, so an empty group gets an aggregate row too.
    table.has_aggregates = view_has_aggregates(view);
    if (table.has_aggregates) {
        table.aggregates.reserve(columns.size());
        for (const ReportColumn& column : columns) {
            table.aggregates.push_back(
                column.percentage ? std::string()
                                  : aggregate_footer_text(*column.column, items, group.rows));
        }
    }
    return table;
}

std::string report_title(const View& view) {
    return "Zelvor Quandrel \u2014 " + view.name;
}

std::string report_filters_text(const View& view) {
    return fmt::format("kind={} value={} expression={} show_done={}", as_text(view.kind),
                       view.filter_value, view.filter_expr, view.show_done ? "true" : "false");
}

std::string report_generated_text(const OffsetDateTime& now) {
    // The instant is relabelled as a local time with offset zero, so formatting shows the UTC
    // clock: 08:30 at +01:00 comes out as 07:30.
    const OffsetDateTime utc{LocalTime{now.instant().time_since_epoch()}, std::chrono::seconds{0}};
    return format_rfc3339(utc);
}

}  // namespace zq
