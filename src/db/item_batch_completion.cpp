#include "db/item_batch_completion.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "db/category_table.hpp"
#include "db/item_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Listing at least this share of the items (1 in kWholeTableShare) reads the
// assignment and value tables whole, in key order, rather than looking up
// every listed id: a scan costs less than that many lookups.
constexpr std::int64_t kWholeTableShare = 4;

// The listed items by id, to place each row read: rows that come in id order
// are placed by walking forward, others by a binary search.
class Positions {
public:
    explicit Positions(const std::vector<Item>& items) {
        by_id_.reserve(items.size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            by_id_.emplace_back(items[index].id, index);
        }
        std::sort(by_id_.begin(), by_id_.end());
    }

    // The position of the item in the list; none for an item not listed.
    std::optional<std::size_t> find(std::int64_t item_id) {
        if (cursor_ < by_id_.size() && by_id_[cursor_].first < item_id) {
            ++cursor_;
            if (cursor_ < by_id_.size() && by_id_[cursor_].first < item_id) {
                cursor_ = static_cast<std::size_t>(
                    std::lower_bound(by_id_.begin() + static_cast<std::ptrdiff_t>(cursor_),
                                     by_id_.end(),
                                     std::pair<std::int64_t, std::size_t>{item_id, 0}) -
                    by_id_.begin());
            }
        } else if (cursor_ >= by_id_.size() || by_id_[cursor_].first > item_id) {
            cursor_ = static_cast<std::size_t>(
                std::lower_bound(by_id_.begin(), by_id_.end(),
                                 std::pair<std::int64_t, std::size_t>{item_id, 0}) -
                by_id_.begin());
        }
        if (cursor_ < by_id_.size() && by_id_[cursor_].first == item_id) {
            return by_id_[cursor_].second;
        }
        return std::nullopt;
    }

    // The ids as a JSON array, bound as one parameter and read with json_each,
    // so any number of items takes one statement (no limit on SQL variables).
    std::string id_array() const {
        std::string text = "[";
        for (const auto& [id, index] : by_id_) {
            if (text.size() > 1) text += ',';
            text += std::to_string(id);
        }
        text += ']';
        return text;
    }

private:
    std::vector<std::pair<std::int64_t, std::size_t>> by_id_;
    std::size_t cursor_ = 0;
};

// How the rows of the listed items are read: the whole tables, or a lookup of
// each listed id. The statements differ only in that.
struct RowSource {
    bool whole_tables = false;
    std::string ids;  // the JSON array of the ids, for the lookups
};

Result<RowSource> choose_row_source(sql::Connection& connection, const Positions& positions,
                                    std::size_t listed) {
    ZQ_TRY(auto statement, connection.prepare("SELECT COALESCE(MAX(id),0) FROM items"));
    ZQ_TRY_STATUS(statement.step_row());
    ZQ_TRY(std::int64_t largest_id, statement.column_int64(0));
    RowSource source;
    source.whole_tables = static_cast<std::int64_t>(listed) * kWholeTableShare >= largest_id;
    if (!source.whole_tables) source.ids = positions.id_array();
    return source;
}

// Every assignment row of the listed items, grouped by item (each item's rows
// in the order read).
struct AssignmentRows {
    std::vector<AssignmentRow> rows;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // item k: [first, end) of rows

    std::span<const AssignmentRow> of(std::size_t index) const {
        const auto [first, end] = spans[index];
        return std::span<const AssignmentRow>(rows).subspan(first, end - first);
    }
};

Result<AssignmentRows> read_assignment_rows(sql::Connection& connection, const RowSource& source,
                                            Positions& positions, std::size_t count) {
    // Only excluded-or-not matters to the effective categories, as in the
    // per-item query. In key order the scan reads the key's index alone, and
    // each item's rows come together.
    ZQ_TRY(auto statement,
           connection.prepare(
               source.whole_tables
                   ? "SELECT item_id,category_id,assignment='excluded' FROM item_categories "
                     "ORDER BY item_id"
                   : "SELECT ic.item_id,ic.category_id,ic.assignment='excluded' FROM "
                     "json_each(?1) j JOIN item_categories ic ON ic.item_id=j.value ORDER BY "
                     "ic.item_id"));
    if (!source.whole_tables) statement.bind(1, source.ids);
    AssignmentRows read;
    read.spans.assign(count, {0, 0});
    std::optional<std::size_t> current;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(std::int64_t item_id, statement.column_int64(0));
        std::optional<std::size_t> position = positions.find(item_id);
        if (!position) continue;
        ZQ_TRY(std::int64_t category_id, statement.column_int64(1));
        ZQ_TRY(bool excluded, statement.column_bool(2));
        if (position != current) {
            current = position;
            read.spans[*position].first = read.rows.size();
        }
        read.rows.push_back(
            {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
        read.spans[*position].second = read.rows.size();
    }
    return read;
}

// A value row as the join with its category reads it, found by its rowid; none
// when the join drops it.
Result<std::optional<ItemValue>> read_joined_value(sql::Connection& connection,
                                                   std::int64_t rowid) {
    ZQ_TRY(auto statement,
           connection.prepare("SELECT iv.category_id,c.name,c.kind,iv.numeric_value,"
                              "iv.date_value,iv.assignment FROM item_values iv JOIN categories c "
                              "ON c.id=iv.category_id WHERE iv.rowid=?1"));
    statement.bind(1, rowid);
    ZQ_TRY(bool has_row, statement.step());
    if (!has_row) return std::optional<ItemValue>{};
    ZQ_TRY(ItemValue value, read_item_value_row(statement));
    return std::optional<ItemValue>{std::move(value)};
}

// The value rows of the listed items, each with its category's name and kind.
// Those come from the table of categories, already read; a row whose category
// did not read, or whose category id is no integer, is read again joined with
// its category, so it fails, or is passed over, as the join would have it.
Status read_value_rows(sql::Connection& connection, const RowSource& source,
                       const CategoryTable& table, Positions& positions,
                       std::vector<std::vector<ItemValue>>& values) {
    // Columns 1 and 2 stand for the category's name and kind, so that every
    // column read keeps its place (and a failure its text).
    ZQ_TRY(auto statement,
           connection.prepare(
               source.whole_tables
                   ? "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,"
                     "iv.assignment,iv.item_id,iv.rowid FROM item_values iv"
                   : "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,"
                     "iv.assignment,iv.item_id,iv.rowid FROM json_each(?1) j JOIN item_values iv "
                     "ON iv.item_id=j.value"));
    if (!source.whole_tables) statement.bind(1, source.ids);
    std::vector<std::pair<std::size_t, std::int64_t>> joined_again;  // (position, rowid)
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        // A row of an item not listed is passed over before it is read.
        ZQ_TRY(std::int64_t item_id, statement.column_int64(6));
        std::optional<std::size_t> position = positions.find(item_id);
        if (!position) continue;
        ZQ_TRY(std::int64_t rowid, statement.column_int64(7));
        if (sqlite3_column_type(statement.handle(), 0) != SQLITE_INTEGER) {
            joined_again.emplace_back(*position, rowid);
            continue;
        }
        ZQ_TRY(std::int64_t category_id, statement.column_int64(0));
        auto category = table.categories.find(category_id);
        if (category == table.categories.end()) continue;  // the join drops it
        if (table.unreadable.contains(category_id)) {
            joined_again.emplace_back(*position, rowid);
            continue;
        }
        ZQ_TRY(auto value, read_item_value_row_with(statement, category->second));
        values[*position].push_back(std::move(value));
    }
    for (const auto& [position, rowid] : joined_again) {
        ZQ_TRY(std::optional<ItemValue> value, read_joined_value(connection, rowid));
        if (value) values[position].push_back(std::move(*value));
    }
    // Category names are unique without regard to case, so this order is total.
    for (auto& item_values : values) {
        if (item_values.size() < 2) continue;
        std::sort(item_values.begin(), item_values.end(),
                  [](const ItemValue& a, const ItemValue& b) {
                      return nocase_compare(a.category_name, b.category_name) < 0;
                  });
    }
    return success();
}

}  // namespace

Status complete_items(sql::Connection& connection, std::vector<Item>& items) {
    if (items.empty()) return success();
    ZQ_TRY(CategoryTable table, read_category_table(connection));
    Positions positions(items);
    ZQ_TRY(RowSource source, choose_row_source(connection, positions, items.size()));

    ZQ_TRY(AssignmentRows rows, read_assignment_rows(connection, source, positions, items.size()));
    std::vector<std::vector<ItemValue>> values(items.size());
    ZQ_TRY_STATUS(read_value_rows(connection, source, table, positions, values));

    std::vector<const Category*> found;
    for (std::size_t index = 0; index < items.size(); ++index) {
        ZQ_TRY(auto categories, effective_categories(rows.of(index), table, found));
        attach_item_details(items[index], std::move(categories), std::move(values[index]));
    }
    return success();
}

}  // namespace zq
