#pragma once

#include <span>
#include <string>
#include <string_view>

#include "db/export/export_text.hpp"
#include "db/export/report_walk.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// A complete HTML page reporting a view's items (in the view's order), on one
// line ended by a line feed: an embedded style sheet; with `report_headers` a
// header (title, description, view, filters, generation time) and a footer;
// one table per section (one for a view without sections) with the view's
// columns, percentage columns and an aggregate footer row. Every text is
// escaped; a column's alignment is written only as left, center or right (any
// other stored word gives left), since it lands inside a style attribute.
// `now` is the current local time: section filters compare with it and the
// generation time is written from it in UTC.
std::string export_html(const View& view, std::span<const Item> items, std::string_view description,
                        bool report_headers, const OffsetDateTime& now);

// The same page written into `out` row by row as `walk` goes through the
// items (see `write_report_tables` for how often).
Status write_html(ExportText& out, const View& view, const ReportItemWalk& walk,
                  std::string_view description, bool report_headers, const OffsetDateTime& now);

}  // namespace zq
