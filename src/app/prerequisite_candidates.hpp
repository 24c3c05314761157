#pragma once

#include <cstdint>
#include <vector>

#include "db/item_rows.hpp"
#include "model/records.hpp"

namespace zq {

// The prerequisite picker's entries for the item `item_id`: the ids and texts
// of the listed items in their order, the item itself left out.
std::vector<ItemTextRow> prerequisite_candidates(const std::vector<Item>& listed,
                                                 std::int64_t item_id);

}  // namespace zq
