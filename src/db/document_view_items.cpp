#include <algorithm>

#include "db/column_reference.hpp"
#include "db/document.hpp"
#include "db/item_batch_completion.hpp"
#include "db/json_id_array.hpp"
#include "db/view_query.hpp"
#include "filter/filter_parser.hpp"
#include "model/view/sort_category.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Room is made before a listing only for this many items and more (below
// it, growing the list reuses memory the allocator holds, which costs less
// than a fresh block that must be faulted in), and at most for the largest.
constexpr std::size_t kFewestItemsReserved = std::size_t{1} << 18;
constexpr std::int64_t kMostItemsReserved = std::int64_t{1} << 24;

// Room for every item a listing can hold: no more items than ids between the
// smallest and the largest (each end a look-up of the table's b-tree). Growing
// the list as rows come instead moves every item read so far at each doubling,
// and at a million items that costs a third of the listing.
Result<std::size_t> listing_room(sql::Connection& connection) {
    ZQ_TRY(auto statement,
           connection.prepare("SELECT (SELECT max(id) FROM items),(SELECT min(id) FROM items)"));
    ZQ_TRY_STATUS(statement.step_row());
    if (statement.is_null(0) || statement.is_null(1)) return std::size_t{0};
    ZQ_TRY(std::int64_t largest, statement.column_int64(0));
    ZQ_TRY(std::int64_t smallest, statement.column_int64(1));
    std::int64_t span = 0;
    if (__builtin_sub_overflow(largest, smallest, &span) || span >= kMostItemsReserved)
        return std::size_t{0};
    return static_cast<std::size_t>(span + 1);
}

// The one way a view's items are read: the statement (narrowed to `only_ids`
// when given), the completion, the saved filter and the sort by a category
// value.
Result<std::vector<Item>> query_view_items(sql::Connection& connection, const View& view,
                                           std::string_view search, const OffsetDateTime& now,
                                           std::optional<std::string> only_ids) {
    const bool among = only_ids.has_value();
    ViewItemStatement built =
        build_view_item_statement(view, search, now.instant(), std::move(only_ids));
    std::vector<Item> items;
    if (!among) {
        ZQ_TRY(std::size_t room, listing_room(connection));
        if (room >= kFewestItemsReserved) items.reserve(room);
    }
    {
        ZQ_TRY(auto statement, prepare_view_item_statement(connection, built));
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            ZQ_TRY(auto item, read_view_item_row(statement));
            items.push_back(std::move(item));
        }
    }
    ZQ_TRY_STATUS(complete_items(connection, items));

    if (!trim(view.filter_expr).empty()) {
        auto filter = parse_filter(view.filter_expr);
        if (!filter) return std::move(filter).error().context("invalid saved view filter");
        retain_filter_matches(items, *filter, now);
    }
    if (auto reference = parse_column_reference(view.sort_key)) {
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            return compare_items_by_sort_category(reference->kind, reference->category, a, b);
        });
    }
    return items;
}

}  // namespace

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search) {
    return list_view_items(view, search, local_now());
}

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search,
                                                    const OffsetDateTime& now) {
    return query_view_items(connection_, view, search, now, std::nullopt);
}

Result<std::vector<Item>> Document::list_view_items_among(const View& view, std::string_view search,
                                                          const OffsetDateTime& now,
                                                          const std::vector<std::int64_t>& ids) {
    return query_view_items(connection_, view, search, now, json_id_array(ids));
}

}  // namespace zq
