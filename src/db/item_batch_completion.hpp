#pragma once

#include <optional>
#include <vector>

#include "db/reader_pool.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// Fills the effective categories and the values of every item read from an
// item row, and sets each item's value from its values, with a fixed number of
// statements whatever the number of items: all categories once, then the
// assignment rows and the value rows of all the items. The result equals
// loading each item's categories and values on its own. The items' ids must be
// distinct (as the ids of item rows are).
// With `ids`, every item's id lies in that range, and the tables are read for
// those ids only (a listing read in parts completes each part on its own).
Status complete_items(sql::Connection& connection, std::vector<Item>& items,
                      const std::optional<IdRange>& ids = std::nullopt);

}  // namespace zq
