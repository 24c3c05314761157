#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/document.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// The view an export renders: with a name, the first view whose name equals it
// without regard to ASCII case ("view {} does not exist" with the name as
// typed); without one, the first view named exactly "All Items" ("All Items
// view is missing").
Result<View> pick_export_view(const std::vector<View>& views,
                              const std::optional<std::string>& view_name);

// Renders the items of one view (as the view lists them with no search) in the
// format named by `format` (csv, json, markdown/md, html, ics/ical) and writes
// the output to `output_path` (see `OutputFile`: the old file stays whole
// until the new one is complete), never onto the document or one of its own
// files. Returns the number of items the view lists. The text goes out as the
// listing is read, a batch of items at a time, so an export of any size holds
// about one batch: csv, json and ics in one walk over the listing, a report in
// one walk per table and one more for percentage totals, all in one read
// transaction. A failure before the first text is ready creates nothing; one
// after it leaves an old file whole (a device or a pipe has had what was
// written). `now` is the current local time: the view's day windows and
// filters compare with it and the reports and calendar stamp it.
Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name,
                                const OffsetDateTime& now);
// The same at the current local time.
Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name);

}  // namespace zq
