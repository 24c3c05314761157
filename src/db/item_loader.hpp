#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "db/category_table.hpp"
#include "db/effective_categories.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// Loads items one at a time, as `Document::load_item` gives them: the item row,
// its effective categories built in memory from its assignment rows (no
// statement walks the tree or builds a temporary table per item), and its
// values. The categories it reads on the way (an item's assigned ones and
// their ancestors, each by its key) are kept for the next items, so one loader
// serves an operation during which no category changes.
class ItemLoader {
public:
    explicit ItemLoader(sql::Connection& connection) : connection_(&connection) {}

    // None when no item has the id.
    Result<std::optional<Item>> load(std::int64_t item_id);
    // The item's effective categories, in NOCASE name order.
    Result<std::vector<Category>> categories_of(std::int64_t item_id);
    // Every value row of the item, in NOCASE category-name order.
    Result<std::vector<ItemValue>> values_of(std::int64_t item_id);

private:
    // Reads every category of the non-excluded rows, and their ancestors, that
    // has not been read yet.
    Status read_missing_categories(std::span<const AssignmentRow> rows);

    sql::Connection* connection_;
    CategoryTable table_;
    std::unordered_set<std::int64_t> absent_;  // ids without a category row
};

}  // namespace zq
