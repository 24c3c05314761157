#include "db/parted_listing.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <numeric>
#include <thread>
#include <utility>

#include "db/column_reference.hpp"
#include "db/item_batch_completion.hpp"
#include "db/view_query.hpp"
#include "filter/filter_eval.hpp"

namespace zq {

namespace {

// A part reserves room for every id of its range from this many on; fewer
// grow as they come, as the one-connection listing does.
constexpr std::int64_t kFewestIdsReserved = 4096;
constexpr std::int64_t kMostIdsReserved = std::int64_t{1} << 22;

// The orders whose keys are compared here. Each ends with the item's id
// where the statement's order does (`closed`); where it does not, SQLite
// decides between rows whose keys tie, so a listing with such a tie is read
// on one connection.
enum class PartedKeys {
    Manual,    // sort_order, id
    When,      // when_at IS NULL, when_at, priority, sort_order
    Priority,  // priority, when_at IS NULL, when_at
    Done,      // done_at DESC, sort_order
    Updated,   // updated_at DESC
};

struct PartedOrder {
    PartedKeys keys = PartedKeys::Manual;
    bool closed = true;  // the item's id follows the keys
};

std::optional<PartedKeys> parted_keys(const View& view) {
    if (view.sort_key == "when") return PartedKeys::When;
    if (view.sort_key == "priority") return PartedKeys::Priority;
    if (view.sort_key == "done") return PartedKeys::Done;
    if (view.sort_key == "updated") return PartedKeys::Updated;
    // A sort by a category value is made after the listing, over all of it.
    if (parse_column_reference(view.sort_key)) return std::nullopt;
    return PartedKeys::Manual;
}

// One part's rows, in the view's order, with the manual position of each.
struct Part {
    std::vector<Item> items;
    std::vector<std::int64_t> sort_orders;
};

// A done date as "done_at DESC" has it: the latest first, by their bytes,
// the missing ones last (SQLite puts NULL first going up, last going down).
int compare_done(const OptionalCompactText& a, const OptionalCompactText& b) {
    if (a.has_value() != b.has_value()) return a.has_value() ? -1 : 1;
    if (!a) return 0;
    return b->view().compare(a->view());
}

// A when date as an ORDER BY of "when_at IS NULL, when_at" with the BINARY
// collation has it: dates first, by their bytes (a string view compares
// bytes as unsigned, as memcmp does), then the missing ones.
int compare_when(const OptionalCompactText& a, const OptionalCompactText& b) {
    if (a.has_value() != b.has_value()) return a.has_value() ? -1 : 1;
    if (!a) return 0;
    return a->view().compare(b->view());
}

template <typename T>
int compare_values(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Row `i` of `a` against row `j` of `b` by the order's keys, the id left
// out: below 0 when the view lists the first before the second.
int compare_keys(PartedKeys keys, const Part& a, std::size_t i, const Part& b, std::size_t j) {
    const Item& first = a.items[i];
    const Item& second = b.items[j];
    int place = 0;
    switch (keys) {
        case PartedKeys::Manual:
            place = compare_values(a.sort_orders[i], b.sort_orders[j]);
            break;
        case PartedKeys::When:
            place = compare_when(first.when, second.when);
            if (place == 0) place = compare_values(first.priority, second.priority);
            if (place == 0) place = compare_values(a.sort_orders[i], b.sort_orders[j]);
            break;
        case PartedKeys::Priority:
            place = compare_values(first.priority, second.priority);
            if (place == 0) place = compare_when(first.when, second.when);
            break;
        case PartedKeys::Done:
            place = compare_done(first.done, second.done);
            if (place == 0) place = compare_values(a.sort_orders[i], b.sort_orders[j]);
            break;
        case PartedKeys::Updated:
            place = b.items[j].updated_at.view().compare(a.items[i].updated_at.view());
            break;
    }
    return place;
}

// True when the view lists row `i` of `a` before row `j` of `b`.
bool lists_before(PartedOrder order, const Part& a, std::size_t i, const Part& b, std::size_t j) {
    const int place = compare_keys(order.keys, a, i, b, j);
    if (place != 0 || !order.closed) return place < 0;
    return a.items[i].id < b.items[j].id;
}

// True when the two rows tie: the order leaves them to SQLite.
bool tied(PartedOrder order, const Part& a, std::size_t i, const Part& b, std::size_t j) {
    return !order.closed && compare_keys(order.keys, a, i, b, j) == 0;
}

// Puts the part's rows in the view's order, which the id makes total.
void put_in_order(PartedOrder order, Part& part) {
    std::vector<std::size_t> rows(part.items.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return lists_before(order, part, a, part, b);
    });
    std::vector<Item> items;
    items.reserve(rows.size());
    std::vector<std::int64_t> sort_orders;
    sort_orders.reserve(rows.size());
    for (std::size_t row : rows) {
        items.push_back(std::move(part.items[row]));
        sort_orders.push_back(part.sort_orders[row]);
    }
    part.items = std::move(items);
    part.sort_orders = std::move(sort_orders);
}

// Whether two rows of the part, once in order, tie.
bool has_tie(PartedOrder order, const Part& part) {
    for (std::size_t row = 1; row < part.items.size(); ++row)
        if (tied(order, part, row - 1, part, row)) return true;
    return false;
}

// Reads the rows of one part, completes, filters and orders them. A row whose order
// keys are not of the types compared here fails the part.
Status read_part(sql::Connection& connection, const View& view, PartedOrder order,
                 std::string_view search, const IdRange& ids, const IdRange& balanced,
                 const FilterExpr* filter, const OffsetDateTime& now, Part& part) {
    // Room for the ids of the range as split, not as widened at the ends.
    std::int64_t span = 0;
    if (!__builtin_sub_overflow(balanced.last_id, balanced.first_id, &span) &&
        span + 1 >= kFewestIdsReserved) {
        const auto room = static_cast<std::size_t>(std::min(span + 1, kMostIdsReserved));
        part.items.reserve(room);
        part.sort_orders.reserve(room);
    }
    {
        ZQ_TRY(auto statement,
               prepare_view_item_statement(
                   connection, build_view_item_part_statement(view, search, now.instant(), ids)));
        sqlite3_stmt* handle = statement.handle();
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            // Columns 3, 4, 5 and 9: priority, when_at, done_at, updated_at.
            auto text_or_null = [&](int column) {
                const int type = sqlite3_column_type(handle, column);
                return type == SQLITE_TEXT || type == SQLITE_NULL;
            };
            if (sqlite3_column_type(handle, 3) != SQLITE_INTEGER ||
                sqlite3_column_type(handle, kPartSortOrderColumn) != SQLITE_INTEGER ||
                !text_or_null(4) || !text_or_null(5) ||
                sqlite3_column_type(handle, 9) != SQLITE_TEXT) {
                return Error("an item's order is not one compared in memory");
            }
            ZQ_TRY_STATUS(read_view_item_row_into(statement, part.items.emplace_back()));
            part.sort_orders.push_back(sqlite3_column_int64(handle, kPartSortOrderColumn));
        }
    }
    // The assignments and values are read for the ids the part holds: its
    // range may reach past every item at the ends.
    if (!part.items.empty()) {
        const auto [lowest, highest] = std::minmax_element(
            part.items.begin(), part.items.end(),
            [](const Item& a, const Item& b) { return a.id < b.id; });
        ZQ_TRY_STATUS(complete_items(connection, part.items, IdRange{lowest->id, highest->id}));
    }
    if (filter) {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < part.items.size(); ++index) {
            if (!evaluate_filter(*filter, part.items[index], now)) continue;
            if (kept != index) {
                part.items[kept] = std::move(part.items[index]);
                part.sort_orders[kept] = part.sort_orders[index];
            }
            ++kept;
        }
        part.items.resize(kept);
        part.sort_orders.resize(kept);
    }
    put_in_order(order, part);
    if (has_tie(order, part)) return Error("two items tie in the view's order");
    return success();
}

// Runs `work(index)` for every index below `count`, each on a thread of its
// own and the last on this one; an index whose thread could not be started
// runs here too. `work` must not throw.
template <typename Work>
void run_on_threads(std::size_t count, const Work& work) {
    std::vector<std::thread> threads;
    std::size_t started = 0;
    try {
        for (; started + 1 < count; ++started) threads.emplace_back(work, started);
    } catch (const std::exception&) {
        // No thread to be had: the rest run on this one.
    }
    for (std::size_t index = started; index < count; ++index) work(index);
    for (std::thread& thread : threads) thread.join();
}

// The parts merged into one listing, built once in its final place. Each
// item's place is its place in its part plus the items of the other parts
// listed before it; the parts count those and move their items in at once,
// each on its own thread, and hand back their memory as they finish.
std::optional<std::vector<Item>> merge_parts(PartedOrder order, std::vector<Part>& parts) {
    std::size_t total = 0;
    for (const Part& part : parts) total += part.items.size();
    std::vector<Item> listed;
    listed.reserve(total);

    // The places, while every part is only read. Each part also touches its
    // share of the listing's fresh memory, so that the pages are faulted in
    // on all threads rather than one by one below.
    std::vector<std::vector<std::size_t>> places(parts.size());
    // Whether a row of each part ties with a row of another (no two places may
    // be the same, so the listing is then read on one connection).
    std::vector<char> ties(parts.size(), 0);
    const std::size_t bytes = total * sizeof(Item);
    auto* memory = reinterpret_cast<unsigned char*>(listed.data());
    constexpr std::size_t kPage = 4096;
    run_on_threads(parts.size(), [&](std::size_t index) {
        for (std::size_t byte = bytes * index / parts.size();
             byte < bytes * (index + 1) / parts.size(); byte += kPage) {
            memory[byte] = 0;
        }
        const Part& part = parts[index];
        std::vector<std::size_t> before(parts.size(), 0);  // of each other part
        std::vector<std::size_t>& part_places = places[index];
        part_places.resize(part.items.size());
        for (std::size_t row = 0; row < part.items.size(); ++row) {
            std::size_t place = row;
            for (std::size_t other = 0; other < parts.size(); ++other) {
                if (other == index) continue;
                const Part& them = parts[other];
                std::size_t& count = before[other];
                while (count < them.items.size() && lists_before(order, them, count, part, row)) {
                    ++count;
                }
                // Rows of theirs tied with this one would come next.
                if (count < them.items.size() && tied(order, them, count, part, row))
                    ties[index] = 1;
                place += count;
            }
            part_places[row] = place;
        }
    });

    if (std::find(ties.begin(), ties.end(), 1) != ties.end()) return std::nullopt;
    listed.resize(total);
    run_on_threads(parts.size(), [&](std::size_t index) {
        Part& part = parts[index];
        const std::vector<std::size_t>& part_places = places[index];
        for (std::size_t row = 0; row < part.items.size(); ++row) {
            listed[part_places[row]] = std::move(part.items[row]);
        }
        std::vector<Item>().swap(part.items);
        std::vector<std::int64_t>().swap(part.sort_orders);
        std::vector<std::size_t>().swap(places[index]);
    });
    return listed;
}

}  // namespace

bool listing_can_be_read_in_parts(const View& view) { return parted_keys(view).has_value(); }

std::optional<std::vector<Item>> read_listing_in_parts(sql::Connection& main, ReaderPool& readers,
                                                       const View& view, std::string_view search,
                                                       const OffsetDateTime& now,
                                                       const FilterExpr* filter) {
    const std::optional<PartedKeys> keys = parted_keys(view);
    if (!keys) return std::nullopt;
    const PartedOrder order{
        *keys, build_view_item_statement(view, search, now.instant()).sql.ends_with(",i.id")};
    const Result<std::optional<IdRange>> span = item_id_span(main);
    if (!span.ok() || !*span) return std::nullopt;
    const std::vector<IdRange> ranges = readers.split((*span)->first_id, (*span)->last_id);
    if (ranges.empty()) return std::nullopt;
    std::vector<Part> parts(ranges.size());
    const bool read = readers.read_in_parts(
        main, reaching_every_id(ranges),
        [&](std::size_t index, const IdRange& ids, sql::Connection& connection) {
            return read_part(connection, view, order, search, ids, ranges[index], filter, now,
                             parts[index]);
        });
    if (!read) return std::nullopt;
    return merge_parts(order, parts);
}

}  // namespace zq
