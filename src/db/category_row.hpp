#pragma once

#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// The columns `category_from_row` reads, in its order.
inline constexpr const char* kCategoryColumns = "id,name,parent_id,kind,match_text,exclusive";

// Maps the columns id, name, parent_id, kind, match_text, exclusive (in that
// order, from column 0) to a `Category`. A stored kind word outside the three
// fails the read with a conversion error of the kind column.
Result<Category> category_from_row(const sql::Statement& row);

}  // namespace zq
