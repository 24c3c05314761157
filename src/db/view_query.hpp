#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/reader_pool.hpp"
#include "db/sqlite/connection.hpp"
#include "filter/filter_expr.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// The statement that selects a view's rows, with its text parameters in the
// order they are bound.
struct ViewItemStatement {
    std::string sql;
    std::vector<std::string> parameters;

    bool operator==(const ViewItemStatement&) const = default;
};

// The day window of upcoming, datebook and done views: the filter value read as
// a signed decimal number, else 30 (upcoming, datebook) or 14 (done).
std::int64_t view_day_count(const View& view);

// `now` moved `days` whole days forwards (or backwards), as stored RFC 3339
// local text; none when the result lies outside the date-times the program can
// hold. The arithmetic is checked, so any count is safe.
std::optional<std::string> day_window_bound(SysTime now, std::int64_t days, bool backwards);

// Builds the statement from the view's kind, day window or category, show-done
// flag, the search text (a LIKE pattern; empty for none) and the sort key. With
// `only_ids` (a JSON array of item ids) the same statement lists only those
// items: the restriction comes last before the order and binds the array as
// its last parameter.
ViewItemStatement build_view_item_statement(const View& view, std::string_view search, SysTime now,
                                            std::optional<std::string> only_ids = std::nullopt);

// The same statement for one part of a listing read in parts by id:
// `sort_order` follows the item columns, the rows (and the assignments read
// for them) are narrowed to `ids`, and there is no ORDER BY (the part is put
// in the view's order in memory).
ViewItemStatement build_view_item_part_statement(const View& view, std::string_view search,
                                                 SysTime now, const IdRange& ids);

// The column of `sort_order` in a part's statement.
inline constexpr int kPartSortOrderColumn = 12;

// The statement prepared with its parameters bound. Its text depends on the
// view, so it is kept out of the connection's statement cache.
Result<sql::Statement> prepare_view_item_statement(sql::Connection& connection,
                                                   const ViewItemStatement& built);

// The twelve item columns of the statement; categories and values stay empty.
Result<Item> read_view_item_row(const sql::Statement& row);
// The same into an item in place, as a listing reads its rows.
Status read_view_item_row_into(const sql::Statement& row, Item& item);

// Keeps, in order, the items the expression matches.
void retain_filter_matches(std::vector<Item>& items, const FilterExpr& expr,
                           const OffsetDateTime& now);

}  // namespace zq
