/*
 * Works out a report's tables one after another and hands their rows to a writer as the items go
 * by. The sections become selections whose filters are parsed once; a first walk sums the totals
 * if a column needs them, then each selection gets a walk of its own. The same `now` goes to every
 * filter evaluation, so totals and rows agree on which items belong to a table. With three
 * sections and a percentage column, the items are walked four times.
 */
#include "db/export/report_walk.hpp"

#include <algorithm>
#include <optional>

#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "model/view/aggregate_footer.hpp"
#include "model/view/cell.hpp"

namespace zq {

namespace {

// The items of one table: every item (a view without sections), or those its
// section's filter selects; a filter that no longer parses selects nothing,
// as in `section_group`.
struct TableSelection {
    std::string heading;
    bool every_item = false;
    std::optional<FilterExpr> filter;

    // An item can be selected by several tables or by none, since each section's filter is tried
    // on its own.
    bool selects(const Item& item, const OffsetDateTime& now) const {
        if (every_item) return true;
        return filter && evaluate_filter(*filter, item, now);
    }
};

std::vector<TableSelection> table_selections(const View& view) {
    std::vector<TableSelection> tables;
    if (view.sections.empty()) {
        tables.push_back({"", true, std::nullopt});
        return tables;
    }
    tables.reserve(view.sections.size());
    for (const ViewSection& section : view.sections) {
        Result<FilterExpr> filter = parse_filter(section.filter_expr);
        tables.push_back(
            {section.heading, false,
             filter.ok() ? std::optional<FilterExpr>(std::move(filter).value()) : std::nullopt});
    }
    return tables;
}

// Each table's totals of its percentage columns, summed in item order as
// `report_table` sums them.
Status percentage_totals(std::span<const ReportColumn> columns,
                         std::span<const TableSelection> tables, const ReportItemWalk& walk,
                         const OffsetDateTime& now, std::vector<std::vector<double>>& totals) {
    // Sized before the early return because `write_report_tables` indexes the totals by table even
    // when no column shows percentages.
    totals.assign(tables.size(), std::vector<double>(columns.size(), 0));
    const bool any_percentage = std::any_of(columns.begin(), columns.end(),
                                            [](const ReportColumn& c) { return c.percentage; });
    if (!any_percentage) return success();
    return walk([&](const Item& item) -> Status {
        for (std::size_t table = 0; table < tables.size(); ++table) {
            if (!tables[table].selects(item, now)) continue;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (!columns[i].percentage) continue;
                // An item without a number adds nothing: numbers 1, none and 3 give the total 4,
                // so the first shows as 25.00%.
                if (std::optional<double> number = column_numeric_value(*columns[i].column, item)) {
                    totals[table][i] += *number;
                }
            }
        }
        return success();
    });
}

}  // namespace

ReportItemWalk walk_listed_items(std::span<const Item> items) {
    // The lambda copies the span, not the items, so the items must outlive the returned walk.
    return [items](const ReportItemVisit& visit) -> Status {
        for (const Item& item : items) ZQ_TRY_STATUS(visit(item));
        return success();
    };
}

Status write_report_tables(const View& view, std::span<const ReportColumn> columns,
                           const ReportItemWalk& walk, const OffsetDateTime& now,
                           ReportTableWriter& writer) {
    const std::vector<TableSelection> tables = table_selections(view);
    std::vector<std::vector<double>> totals;
    ZQ_TRY_STATUS(percentage_totals(columns, tables, walk, now, totals));
    const bool has_aggregates = view_has_aggregates(view);

    // Reused for every row, so a writer that needs the texts after `row` returns has to copy them.
    std::vector<std::string> cells;
    for (std::size_t table = 0; table < tables.size(); ++table) {
        ZQ_TRY_STATUS(writer.begin_table(tables[table].heading));
        // Made afresh for each table; without aggregates both stay empty and the tally loop below
        // runs zero times.
        std::vector<ColumnNumbers> numbers;
        std::vector<AggregateTally> tallies;
        if (has_aggregates) {
            numbers.reserve(columns.size());
            tallies.reserve(columns.size());
            // Percentage columns get entries too, so index i means the same column in `columns`,
            // `numbers` and `tallies`.
            for (const ReportColumn& column : columns) {
                numbers.emplace_back(*column.column);
                tallies.emplace_back(*column.column);
            }
        }
        ZQ_TRY_STATUS(walk([&](const Item& item) -> Status {
            if (!tables[table].selects(item, now)) return success();
            for (std::size_t i = 0; i < tallies.size(); ++i) {
                if (columns[i].percentage) continue;
                if (std::optional<double> number = numbers[i].of(item)) tallies[i].add(*number);
            }
            report_row(columns, totals[table], item, cells);
            return writer.row(cells);
        }));
        if (!has_aggregates) {
            ZQ_TRY_STATUS(writer.end_table(nullptr));
            continue;
        }
        std::vector<std::string> aggregates;
        aggregates.reserve(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The empty text keeps the later aggregates under their own columns.
            aggregates.push_back(columns[i].percentage ? std::string() : tallies[i].footer_text());
        }
        ZQ_TRY_STATUS(writer.end_table(&aggregates));
    }
    return success();
}

}  // namespace zq
