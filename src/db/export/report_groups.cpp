/*
 * Splits a report's items into the groups that become its tables. section_items calls
 * section_group for each section, and the groups hold positions instead of items, so they make
 * sense only with the same item list in the same order.
 */
#include "db/export/report_groups.hpp"

#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"

namespace zq {

ReportGroup section_group(const ViewSection& section, std::span<const Item> items,
                          const OffsetDateTime& now) {
    ReportGroup group{section.heading, {}};
    // Parsing is deterministic, so one parse serves every item of the section.
    Result<FilterExpr> filter = parse_filter(section.filter_expr);
    // The heading is already set, so the caller still gets a named group, only without rows.
    if (!filter.ok())
        return group;
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (evaluate_filter(*filter, items[row], now))
            group.rows.push_back(row);
    }
    return group;
}

std::vector<ReportGroup> section_items(std::span<const ViewSection> sections,
                                       std::span<const Item> items, const OffsetDateTime& now) {
    std::vector<ReportGroup> groups;
    // Having no sections means one table of everything, unlike sections that match nothing, which
    // give empty groups.
    if (sections.empty()) {
        ReportGroup all;
        all.rows.reserve(items.size());
        for (std::size_t row = 0; row < items.size(); ++row) all.rows.push_back(row);
        groups.push_back(std::move(all));
        return groups;
    }
    groups.reserve(sections.size());
    for (const ViewSection& section : sections) {
        groups.push_back(section_group(section, items, now));
    }
    return groups;
}

}  // namespace zq
