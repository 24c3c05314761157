#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "db/document.hpp"
#include "db/write_clock.hpp"
#include "util/error.hpp"

namespace zq {

// Captures each line (already trimmed, none blank) as `Document::add_item`
// would, and returns how many were captured. The first error stops the import
// and leaves the lines before it captured.
//
// While the document has no enabled rule, the rule run after each capture
// changes nothing, and nothing a capture writes can change the settings or the
// categories. The lines are then captured in batches, each in one transaction,
// with the settings read once and the match phrases once per batch, which gives
// the same rows as one capture per line. With enabled rules every line goes
// through `add_item`.
Result<std::size_t> import_plain_lines(Document& document,
                                       const std::vector<std::string_view>& lines,
                                       const WriteClock& clock);

}  // namespace zq
