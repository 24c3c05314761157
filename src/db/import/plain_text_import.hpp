#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "db/document.hpp"
#include "db/write_clock.hpp"
#include "util/error.hpp"

namespace zq {

// Captures each line (already trimmed, none blank) as `Document::add_item`
// would, rules included, and returns how many were captured. The first error
// stops the import and leaves the lines before it captured. Nothing a capture
// or a rule run writes changes the settings or the categories, so both are
// read once for the whole import; the lines are committed in groups (see
// `ImportWriter`).
Result<std::size_t> import_plain_lines(Document& document,
                                       const std::vector<std::string_view>& lines,
                                       const WriteClock& clock);

}  // namespace zq
