#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/export/report_table.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// Goes through a report's items in the view's order, handing each to `visit`,
// and may be walked again with the same items; a failure of `visit` stops the
// walk and is returned.
using ReportItemVisit = std::function<Status(const Item&)>;
using ReportItemWalk = std::function<Status(const ReportItemVisit&)>;

// The walk over items already listed.
ReportItemWalk walk_listed_items(std::span<const Item> items);

// Takes a report's tables as they are worked out, row by row; the texts are
// unescaped, as in `ReportTable`.
class ReportTableWriter {
public:
    virtual ~ReportTableWriter() = default;
    virtual Status begin_table(std::string_view heading) = 0;
    virtual Status row(std::span<const std::string> cells) = 0;
    // `aggregates` is none when no view column asks for an aggregate.
    virtual Status end_table(const std::vector<std::string>* aggregates) = 0;
};

// The tables of `report_table` over the groups of `section_items`, without
// holding the items: one walk per table (the rows of its section, the
// aggregates tallied on the way) and, when a column shows percentages, one
// walk before them for every table's totals.
Status write_report_tables(const View& view, std::span<const ReportColumn> columns,
                           const ReportItemWalk& walk, const OffsetDateTime& now,
                           ReportTableWriter& writer);

}  // namespace zq
