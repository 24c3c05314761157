#include "db/item_batch_completion.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "db/category_table.hpp"
#include "db/item_rows.hpp"
#include "db/json_id_array.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Listing at least this share of the items (1 in kWholeTableShare) reads the
// assignment and value tables whole, in key order, rather than looking up
// every listed id: a scan costs less than that many lookups.
constexpr std::int64_t kWholeTableShare = 4;

// The listed items by id, to place each row read. When the ids are dense
// (all between `smallest_id` and `largest_id`, and the whole tables are read
// because that range is at most a few times the size of the list) a table
// indexed by id answers at once; otherwise the ids are kept sorted, and rows
// that come in id order are placed by walking forward, others by a binary
// search.
class Positions {
public:
    Positions(const std::vector<Item>& items, bool whole_tables, std::int64_t smallest_id,
              std::int64_t largest_id)
        : smallest_id_(smallest_id) {
        const bool dense = whole_tables && smallest_id >= 0 && largest_id >= smallest_id &&
                           std::all_of(items.begin(), items.end(), [&](const Item& item) {
                               return item.id >= smallest_id && item.id <= largest_id;
                           });
        if (dense) {
            by_dense_id_.assign(static_cast<std::size_t>(largest_id - smallest_id) + 1, kNotListed);
            for (std::size_t index = 0; index < items.size(); ++index) {
                by_dense_id_[static_cast<std::size_t>(items[index].id - smallest_id)] = index;
            }
            return;
        }
        by_id_.reserve(items.size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            by_id_.emplace_back(items[index].id, index);
        }
        // Listings mostly come in id order already.
        if (!std::is_sorted(by_id_.begin(), by_id_.end())) std::sort(by_id_.begin(), by_id_.end());
    }

    // The position of the item in the list; none for an item not listed.
    std::optional<std::size_t> find(std::int64_t item_id) {
        if (!by_dense_id_.empty()) {
            if (item_id < smallest_id_ ||
                static_cast<std::uint64_t>(item_id - smallest_id_) >= by_dense_id_.size()) {
                return std::nullopt;
            }
            const std::size_t position =
                by_dense_id_[static_cast<std::size_t>(item_id - smallest_id_)];
            if (position == kNotListed) return std::nullopt;
            return position;
        }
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

private:
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    std::int64_t smallest_id_ = 0;
    std::vector<std::size_t> by_dense_id_;
    std::vector<std::pair<std::int64_t, std::size_t>> by_id_;
    std::size_t cursor_ = 0;
};

// How the rows of the listed items are read: the whole tables (only the rows
// of the ids of `range`, when one is given), or a lookup of each listed id.
// The statements differ only in that.
struct RowSource {
    bool whole_tables = false;
    std::int64_t smallest_id = 0;
    std::int64_t largest_id = 0;
    std::optional<IdRange> range;
    std::string ids;  // the JSON array of the ids, for the lookups
};

Result<RowSource> choose_row_source(sql::Connection& connection, const std::vector<Item>& items,
                                    const std::optional<IdRange>& range) {
    RowSource source;
    std::int64_t span = 0;
    if (range) {
        source.range = range;
        source.smallest_id = range->first_id;
        source.largest_id = range->last_id;
        if (__builtin_sub_overflow(range->last_id, range->first_id, &span)) {
            span = std::numeric_limits<std::int64_t>::max();
        }
    } else {
        ZQ_TRY(auto statement, connection.prepare("SELECT COALESCE(MAX(id),0) FROM items"));
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(source.largest_id, statement.column_int64(0));
        span = source.largest_id;
    }
    source.whole_tables = static_cast<std::int64_t>(items.size()) * kWholeTableShare >= span;
    if (!source.whole_tables) {
        std::vector<std::int64_t> ids;
        ids.reserve(items.size());
        for (const Item& item : items) ids.push_back(item.id);
        std::sort(ids.begin(), ids.end());
        source.ids = json_id_array(ids);
    }
    return source;
}

void bind_row_source(sql::Statement& statement, const RowSource& source) {
    if (!source.whole_tables) {
        statement.bind(1, source.ids);
    } else if (source.range) {
        statement.bind(1, source.range->first_id);
        statement.bind(2, source.range->last_id);
    }
}

// The records behind the listed items' categories: the table of categories
// and the items' lists, kept in blocks that never move, so each item gets its
// list the moment it is built.
class ListedCategories {
public:
    CategoryTable table;

    // A lasting copy of the list.
    const Category* const* keep(std::span<const Category* const> list) {
        if (block_size_ - block_used_ < list.size()) {
            block_size_ = std::max(kBlockSize, list.size());
            blocks_.push_back(std::make_unique_for_overwrite<const Category*[]>(block_size_));
            block_used_ = 0;
        }
        const Category** kept = blocks_.back().get() + block_used_;
        std::copy(list.begin(), list.end(), kept);
        block_used_ += list.size();
        return kept;
    }

private:
    static constexpr std::size_t kBlockSize = 4096;

    std::vector<std::unique_ptr<const Category*[]>> blocks_;
    std::size_t block_size_ = 0;
    std::size_t block_used_ = 0;
};

// Gives each listed item its effective categories, built from its assignment
// rows as they are read (in key order each item's rows come together), as
// lists in `listed`. A category that did not read fails the listing: the first
// such item in list order gives `category_failure`, which the caller reports
// once the other rows have read, as it always has.
Status attach_categories(sql::Connection& connection, const RowSource& source, Positions& positions,
                         const std::shared_ptr<ListedCategories>& listed, std::vector<Item>& items,
                         std::optional<Error>& category_failure) {
    // Only excluded-or-not matters to the effective categories, as in the
    // per-item query. In key order the scan reads the key's index alone.
    ZQ_TRY(auto statement,
           connection.prepare(
               !source.whole_tables
                   ? "SELECT ic.item_id,ic.category_id,ic.assignment='excluded' FROM "
                     "json_each(?1) j JOIN item_categories ic ON ic.item_id=j.value ORDER BY "
                     "ic.item_id"
               : source.range
                   ? "SELECT item_id,category_id,assignment='excluded' FROM item_categories "
                     "WHERE item_id BETWEEN ?1 AND ?2 ORDER BY item_id"
                   : "SELECT item_id,category_id,assignment='excluded' FROM item_categories "
                     "ORDER BY item_id"));
    bind_row_source(statement, source);
    std::vector<AssignmentRow> rows;  // those of the item at `current`
    std::optional<std::size_t> current;
    std::optional<std::size_t> failed_at;
    CategoryWalk walk;
    auto finish_item = [&] {
        if (!current) return;
        auto found = find_effective_categories(rows, listed->table, walk);
        if (!found.ok()) {
            if (!failed_at || *current < *failed_at) {
                failed_at = current;
                category_failure = std::move(found).error();
            }
        } else if (!walk.found.empty()) {
            items[*current].categories =
                CategoryList(listed, listed->keep(walk.found), walk.found.size());
        }
        rows.clear();
    };
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(std::int64_t item_id, statement.column_int64(0));
        std::optional<std::size_t> position = positions.find(item_id);
        if (!position) continue;
        ZQ_TRY(std::int64_t category_id, statement.column_int64(1));
        // A comparison, so always 0 or 1: read without the type check.
        const bool excluded = sqlite3_column_int64(statement.handle(), 2) != 0;
        if (position != current) {
            finish_item();
            current = position;
        }
        rows.push_back(
            {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
    }
    finish_item();
    return success();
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

// The value rows of the listed items, each with its category's name and kind;
// `with_values` gets the position of every item that has any.
// Those come from the table of categories, already read; a row whose category
// did not read, or whose category id is no integer, is read again joined with
// its category, so it fails, or is passed over, as the join would have it.
Status read_value_rows(sql::Connection& connection, const RowSource& source,
                       const CategoryTable& table, Positions& positions, std::vector<Item>& items,
                       std::vector<std::size_t>& with_values) {
    // Columns 1 and 2 stand for the category's name and kind, so that every
    // column read keeps its place (and a failure its text).
    ZQ_TRY(auto statement,
           connection.prepare(
               !source.whole_tables
                   ? "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,"
                     "iv.assignment,iv.item_id,iv.rowid FROM json_each(?1) j JOIN item_values iv "
                     "ON iv.item_id=j.value"
               : source.range
                   ? "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,"
                     "iv.assignment,iv.item_id,iv.rowid FROM item_values iv WHERE iv.item_id "
                     "BETWEEN ?1 AND ?2"
                   : "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,"
                     "iv.assignment,iv.item_id,iv.rowid FROM item_values iv"));
    bind_row_source(statement, source);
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
        const Category* category = table.find(category_id);
        if (category == nullptr) continue;  // the join drops it
        if (!table.unreadable.empty() && table.unreadable.contains(category_id)) {
            joined_again.emplace_back(*position, rowid);
            continue;
        }
        std::vector<ItemValue>& values = items[*position].values;
        if (values.empty()) with_values.push_back(*position);
        ZQ_TRY_STATUS(read_item_value_row_into(statement, *category, values.emplace_back()));
    }
    for (const auto& [position, rowid] : joined_again) {
        ZQ_TRY(std::optional<ItemValue> value, read_joined_value(connection, rowid));
        if (!value) continue;
        if (items[position].values.empty()) with_values.push_back(position);
        items[position].values.push_back(std::move(*value));
    }
    // Category names are unique without regard to case, so this order is total.
    for (std::size_t position : with_values) {
        std::vector<ItemValue>& item_values = items[position].values;
        if (item_values.size() < 2) continue;
        std::sort(item_values.begin(), item_values.end(),
                  [](const ItemValue& a, const ItemValue& b) {
                      return nocase_compare(a.category_name, b.category_name) < 0;
                  });
    }
    return success();
}

}  // namespace

Status complete_items(sql::Connection& connection, std::vector<Item>& items,
                      const std::optional<IdRange>& ids) {
    if (items.empty()) return success();
    auto listed = std::make_shared<ListedCategories>();
    // Moving the table keeps its records where they are; the items point into it.
    ZQ_TRY(listed->table, read_category_table(connection));
    ZQ_TRY(RowSource source, choose_row_source(connection, items, ids));
    Positions positions(items, source.whole_tables, source.smallest_id, source.largest_id);

    std::optional<Error> category_failure;
    ZQ_TRY_STATUS(
        attach_categories(connection, source, positions, listed, items, category_failure));
    std::vector<std::size_t> with_values;
    ZQ_TRY_STATUS(
        read_value_rows(connection, source, listed->table, positions, items, with_values));
    if (category_failure) return std::move(*category_failure);

    // The others keep their own stored number.
    for (std::size_t position : with_values) take_value_from_values(items[position]);
    return success();
}

}  // namespace zq
