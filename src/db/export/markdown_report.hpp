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

// A text as typed inside one table cell: "\" becomes "\\" and "|" becomes
// "\|"; "&", "<" and ">" become entities, so no text reaches a page as markup;
// a line feed, CR LF or lone CR becomes "<br>", so no text ends a row.
std::string markdown_escape(std::string_view text);

// A Markdown report of a view's items (in the view's order): with
// `report_headers` a title, the description and a block naming the view, its
// filters and the generation time; then one pipe table per section (one for a
// view without sections) with the view's columns, percentage columns and an
// aggregate row. `now` is the current local time: section filters compare
// with it and the generation time is written from it in UTC.
std::string export_markdown(const View& view, std::span<const Item> items,
                            std::string_view description, bool report_headers,
                            const OffsetDateTime& now);

// The same report written into `out` row by row as `walk` goes through the
// items (see `write_report_tables` for how often).
Status write_markdown(ExportText& out, const View& view, const ReportItemWalk& walk,
                      std::string_view description, bool report_headers, const OffsetDateTime& now);

}  // namespace zq
