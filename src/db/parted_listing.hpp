#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "db/reader_pool.hpp"
#include "db/sqlite/connection.hpp"
#include "db/view_query.hpp"
#include "filter/filter_expr.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// True when the view's order is one a listing read in parts can compare in
// memory exactly as SQLite does: every order but a sort by a category value
// (made over the whole listing afterwards). Where the order does not end with
// the item's id, SQLite decides between rows whose keys tie, and a listing
// with such a tie is read on one connection.
bool listing_can_be_read_in_parts(const View& view);

// A view's whole listing (completed, filtered by `filter` when given, in the
// view's order) read in id-range parts over `readers`, each on its own thread,
// then merged. None when it must be read on `main` instead: the ids are too
// few to split, the parts could not read the state `main` sees, a row's
// order keys are not of a type compared here (the one-connection listing
// meets the row in its place, and orders it or fails as it always has), or
// two rows tie where the order leaves ties to SQLite.
std::optional<std::vector<Item>> read_listing_in_parts(sql::Connection& main, ReaderPool& readers,
                                                       const View& view, std::string_view search,
                                                       const OffsetDateTime& now,
                                                       const FilterExpr* filter);

}  // namespace zq
