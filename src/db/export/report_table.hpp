#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/export/report_groups.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// One column of a report table: a view column, or the percentage column that
// follows a view column showing each row's share of the total.
struct ReportColumn {
    const ViewColumn* column = nullptr;
    bool percentage = false;
    std::string heading;      // the column heading; " %" appended for a percentage column
    std::string alignment;    // the stored alignment word; "right" for a percentage column
    std::uint16_t width = 0;  // the column width; 10 for a percentage column
};

std::vector<ReportColumn> report_columns(const View& view);

// The texts of one report table, unescaped: a row of cells per item of the
// group, and the aggregate cells when any view column asks for an aggregate.
struct ReportTable {
    std::vector<std::vector<std::string>> rows;
    bool has_aggregates = false;
    std::vector<std::string> aggregates;
};

// Numbers show in the column's number format, other cells their plain text.
// Percentages and aggregates are taken over the group's items only.
ReportTable report_table(const View& view, std::span<const ReportColumn> columns,
                         std::span<const Item> items, const ReportGroup& group);

// One item's cells of a report row, into `cells`, given the totals of the
// percentage columns (0 for the others); and whether any view column asks for
// an aggregate.
void report_row(std::span<const ReportColumn> columns, std::span<const double> totals,
                const Item& item, std::vector<std::string>& cells);
bool view_has_aggregates(const View& view);

// The share of the total in fixed point with two decimals and "%", as 25.00%.
// Empty without a number or when the total is zero.
std::string percentage_text(std::optional<double> number, double total);

// "Zelvor Quandrel — " and the view name.
std::string report_title(const View& view);

// "kind=list value= expression=... show_done=false"
std::string report_filters_text(const View& view);

// The current time in UTC as RFC 3339 with "+00:00" and only the fraction the
// instant needs (3, 6 or 9 digits).
std::string report_generated_text(const OffsetDateTime& now);

}  // namespace zq
