#pragma once

#include <cstdint>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The writes of `Document::toggle_assignment` without its rule run: withdraws
// an exclusion, excludes a category the item has, or assigns one it lacks
// (clearing its exclusive siblings). No transaction of its own.
Status write_assignment_toggle(sql::Connection& connection, std::int64_t item_id,
                               std::int64_t category_id);

}  // namespace zq
