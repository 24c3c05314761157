#include <algorithm>
#include <limits>

#include "db/column_reference.hpp"
#include "db/document.hpp"
#include "db/item_batch_completion.hpp"
#include "db/json_id_array.hpp"
#include "db/parted_listing.hpp"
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
// smallest and the largest (`item_id_span`). Growing the list as rows come
// instead moves every item read so far at each doubling, and at a million
// items that costs a third of the listing.
Result<std::size_t> listing_room(sql::Connection& connection) {
    ZQ_TRY(std::optional<IdRange> ids, item_id_span(connection));
    if (!ids) return std::size_t{0};
    std::int64_t span = 0;
    if (__builtin_sub_overflow(ids->last_id, ids->first_id, &span) || span >= kMostItemsReserved)
        return std::size_t{0};
    return static_cast<std::size_t>(span + 1);
}

// The one way a view's items are read: the statement (narrowed to `only_ids`
// when given), the completion, the saved filter and the sort by a category
// value. The rows go to `take` in batches of at most `batch_size` as the
// statement steps, each batch completed and filtered on its own, so a caller
// that consumes them holds one batch; a sort by a category value orders the
// whole listing, which is then one batch. At least one batch is handed on (an
// empty one when nothing is listed), so a bad filter fails every listing.
//
// A whole listing in one batch, in an order its statement fixes completely,
// is read in id-range parts over `readers` (when given) where the ids are
// many enough, and on `connection` where the parts cannot give it.
Status query_view_items(sql::Connection& connection, ReaderPool* readers, const View& view,
                        std::string_view search, const OffsetDateTime& now,
                        std::optional<std::string> only_ids, std::size_t batch_size,
                        const ViewItemBatchSink& take) {
    const bool among = only_ids.has_value();
    ViewItemStatement built =
        build_view_item_statement(view, search, now.instant(), std::move(only_ids));
    const std::optional<ColumnReference> sort_reference = parse_column_reference(view.sort_key);
    if (sort_reference || batch_size == 0) batch_size = std::numeric_limits<std::size_t>::max();
    const bool filtered = !trim(view.filter_expr).empty();
    std::optional<FilterExpr> filter;
    const bool whole = !among && batch_size == std::numeric_limits<std::size_t>::max();
    if (whole && readers != nullptr && !sort_reference &&
        listing_can_be_read_in_parts(view)) {
        // A filter that does not parse fails the listing below, in its words.
        if (filtered) {
            if (auto parsed = parse_filter(view.filter_expr)) filter = std::move(parsed).value();
        }
        if (!filtered || filter) {
            if (std::optional<std::vector<Item>> listed = read_listing_in_parts(
                    connection, *readers, view, search, now, filter ? &*filter : nullptr)) {
                return take(*listed);
            }
        }
    }
    std::vector<Item> items;
    if (whole) {
        ZQ_TRY(std::size_t room, listing_room(connection));
        if (room >= kFewestItemsReserved) items.reserve(room);
    }
    bool handed_on = false;
    auto hand_on = [&]() -> Status {
        handed_on = true;
        ZQ_TRY_STATUS(complete_items(connection, items));
        if (filtered) {
            if (!filter) {
                auto parsed = parse_filter(view.filter_expr);
                if (!parsed) return std::move(parsed).error().context("invalid saved view filter");
                filter = std::move(parsed).value();
            }
            retain_filter_matches(items, *filter, now);
        }
        if (sort_reference) {
            std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
                return compare_items_by_sort_category(sort_reference->kind,
                                                      sort_reference->category, a, b);
            });
        }
        ZQ_TRY_STATUS(take(items));
        items.clear();
        return success();
    };
    {
        ZQ_TRY(auto statement, prepare_view_item_statement(connection, built));
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            // Read in place: moving an item in costs as much as reading its texts.
            ZQ_TRY_STATUS(read_view_item_row_into(statement, items.emplace_back()));
            if (items.size() >= batch_size) ZQ_TRY_STATUS(hand_on());
        }
    }
    if (!items.empty() || !handed_on) ZQ_TRY_STATUS(hand_on());
    return success();
}

// The whole listing as one batch.
Result<std::vector<Item>> query_view_items(sql::Connection& connection, ReaderPool* readers,
                                           const View& view, std::string_view search,
                                           const OffsetDateTime& now,
                                           std::optional<std::string> only_ids) {
    std::vector<Item> listed;
    ZQ_TRY_STATUS(query_view_items(connection, readers, view, search, now, std::move(only_ids),
                                   std::numeric_limits<std::size_t>::max(),
                                   [&](std::vector<Item>& items) -> Status {
                                       listed = std::move(items);
                                       return success();
                                   }));
    return listed;
}

}  // namespace

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search) {
    // Reads the clock once, so the statement and the filter judge items by the same moment.
    return list_view_items(view, search, local_now());
}

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search,
                                                    const OffsetDateTime& now) {
    return query_view_items(connection_, &readers_, view, search, now, std::nullopt);
}

Result<std::vector<Item>> Document::list_view_items_among(const View& view, std::string_view search,
                                                          const OffsetDateTime& now,
                                                          const std::vector<std::int64_t>& ids) {
    return query_view_items(connection_, nullptr, view, search, now, json_id_array(ids));
}

Status Document::for_each_view_item_batch(const View& view, std::string_view search,
                                          const OffsetDateTime& now, std::size_t batch_size,
                                          const ViewItemBatchSink& take) {
    return query_view_items(connection_, &readers_, view, search, now, std::nullopt, batch_size,
                            take);
}

}  // namespace zq
