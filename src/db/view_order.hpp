#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/column_reference.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"

namespace zq {

// The manual position (`items.sort_order`) of items, read from the document when
// first asked for and kept for the life of this object.
class ManualPositions {
public:
    explicit ManualPositions(sql::Connection& connection) : connection_(&connection) {}

    // None when the item has no row or its stored position is not an integer
    // (an integer is all the view order below can compare as the database does).
    Result<std::optional<std::int64_t>> of(std::int64_t item_id);

private:
    sql::Connection* connection_;
    std::unordered_map<std::int64_t, std::optional<std::int64_t>> known_;
};

// A view's display order as a comparison of two of its items, in memory: the
// order of the view's statement by its sort key, and for a sort key that names
// a category value, the stable sort by that value over the statement's order.
// It mirrors the order clause of `build_view_item_statement`; the two change
// together.
class ViewOrder {
public:
    explicit ViewOrder(const View& view);

    enum class Place {
        Before,   // the view lists the first item before the second
        After,    // ... after the second
        Tied,     // the view's keys do not order them: the database decides
        Unknown,  // a manual position that is not an integer
    };
    Result<Place> compare(const Item& a, const Item& b, ManualPositions& positions) const;

private:
    enum class Key { When, Done, Updated, Priority, Manual };
    Key key_ = Key::Manual;
    std::optional<ColumnReference> category_sort_;
};

// The index among `count` listed items (`at(i)` gives the i-th, in the view's
// order; `item` is not among them) at which the view lists `item`; none when
// that place cannot be told exactly: the item ties with a listed one, or a
// manual position it needs is unknown.
template <typename At>
Result<std::optional<std::size_t>> view_position(const ViewOrder& order, std::size_t count,
                                                 const At& at, const Item& item,
                                                 ManualPositions& positions) {
    // Everything before `low` comes before the item and everything from `high`
    // on after it, so a tie with any listed item is met on the way.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        ZQ_TRY(ViewOrder::Place place, order.compare(item, at(middle), positions));
        switch (place) {
            case ViewOrder::Place::Before:
                high = middle;
                break;
            case ViewOrder::Place::After:
                low = middle + 1;
                break;
            case ViewOrder::Place::Tied:
            case ViewOrder::Place::Unknown:
                return std::optional<std::size_t>{};
        }
    }
    return std::optional<std::size_t>{low};
}

}  // namespace zq
