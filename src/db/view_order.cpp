#include "db/view_order.hpp"

#include <compare>

#include "model/view/sort_category.hpp"

namespace zq {

namespace {

using Place = ViewOrder::Place;

// How SQLite orders two values of a nullable text column: NULL first, then
// the bytes (BINARY collation; std::string compares bytes as unsigned).
std::strong_ordering compare_nullable(std::optional<std::string_view> a,
                                      std::optional<std::string_view> b) {
    if (!a || !b) return a.has_value() <=> b.has_value();
    return a->compare(*b) <=> 0;
}

// "x IS NULL" as an ORDER BY term: rows with a value first.
std::strong_ordering compare_null_last(std::optional<std::string_view> a,
                                       std::optional<std::string_view> b) {
    return b.has_value() <=> a.has_value();
}

Place place_of(std::strong_ordering order) {
    if (order < 0) return Place::Before;
    if (order > 0) return Place::After;
    return Place::Tied;
}

// The manual positions of the two items compared; Unknown when one is not an
// integer.
Result<Place> compare_manual(const Item& a, const Item& b, ManualPositions& positions) {
    ZQ_TRY(std::optional<std::int64_t> first, positions.of(a.id));
    ZQ_TRY(std::optional<std::int64_t> second, positions.of(b.id));
    if (!first || !second) return Place::Unknown;
    return place_of(*first <=> *second);
}

}  // namespace

Result<std::optional<std::int64_t>> ManualPositions::of(std::int64_t item_id) {
    if (auto known = known_.find(item_id); known != known_.end()) return known->second;
    ZQ_TRY(auto statement, connection_->prepare("SELECT sort_order FROM items WHERE id=?1"));
    statement.bind(1, item_id);
    std::optional<std::int64_t> position;
    ZQ_TRY(bool has_row, statement.step());
    if (has_row && sqlite3_column_type(statement.handle(), 0) == SQLITE_INTEGER) {
        ZQ_TRY(position, statement.column_int64(0));
    }
    known_.emplace(item_id, position);
    return position;
}

ViewOrder::ViewOrder(const View& view) {
    // The sort keys compare exactly, as the order clause picks them.
    if (view.sort_key == "when")
        key_ = Key::When;
    else if (view.sort_key == "done")
        key_ = Key::Done;
    else if (view.sort_key == "updated")
        key_ = Key::Updated;
    else if (view.sort_key == "priority")
        key_ = Key::Priority;
    else
        category_sort_ = parse_column_reference(view.sort_key);
}

Result<Place> ViewOrder::compare(const Item& a, const Item& b, ManualPositions& positions) const {
    switch (key_) {
        case Key::When: {
            // when_at IS NULL, when_at, priority, sort_order
            auto order = compare_null_last(a.when, b.when);
            if (order == 0) order = compare_nullable(a.when, b.when);
            if (order == 0) order = a.priority <=> b.priority;
            if (order != 0) return place_of(order);
            return compare_manual(a, b, positions);
        }
        case Key::Done: {
            // done_at DESC, sort_order
            auto order = compare_nullable(b.done, a.done);
            if (order != 0) return place_of(order);
            return compare_manual(a, b, positions);
        }
        case Key::Updated:
            // updated_at DESC
            return place_of(b.updated_at.compare(a.updated_at) <=> 0);
        case Key::Priority: {
            // priority, when_at IS NULL, when_at
            auto order = a.priority <=> b.priority;
            if (order == 0) order = compare_null_last(a.when, b.when);
            if (order == 0) order = compare_nullable(a.when, b.when);
            return place_of(order);
        }
        case Key::Manual:
            break;
    }
    if (category_sort_) {
        const auto& [kind, category] = *category_sort_;
        if (compare_items_by_sort_category(kind, category, a, b)) return Place::Before;
        if (compare_items_by_sort_category(kind, category, b, a)) return Place::After;
    }
    // sort_order, id
    ZQ_TRY(Place manual, compare_manual(a, b, positions));
    if (manual != Place::Tied) return manual;
    return place_of(a.id <=> b.id);
}

}  // namespace zq
