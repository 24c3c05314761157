#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/effective_categories.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// Categories by id, as the effective categories of items are built from them.
// A row that does not convert (a stored kind word outside the three, say) keeps
// its place in the tree by its id, name and parent, so ancestors are still
// walked through it, and its error is kept: it fails only an item that has the
// category among its effective categories, as reading that category would.
struct CategoryTable {
    CategoriesById categories;
    std::unordered_map<std::int64_t, Error> unreadable;
    // Each category's place in NOCASE name order (ties by id), when the table
    // holds every category: comparing places then costs no text comparison.
    std::unordered_map<std::int64_t, std::size_t> name_order;

    // A category with its place in name order, found by its id.
    struct Entry {
        const Category* category = nullptr;
        std::size_t place = 0;
    };
    // Indexed by id, when the table holds every category and their ids are
    // small: the walks of a listing then look up no hash table. It points
    // into `categories`, whose records stay where they are when the table
    // moves; so the table moves but is never copied.
    std::vector<Entry> by_dense_id;

    CategoryTable() = default;
    CategoryTable(CategoryTable&&) = default;
    CategoryTable& operator=(CategoryTable&&) = default;
    CategoryTable(const CategoryTable&) = delete;
    CategoryTable& operator=(const CategoryTable&) = delete;

    // The category with the id; null when there is none.
    const Category* find(std::int64_t id) const {
        if (!by_dense_id.empty()) {
            if (id < 0 || static_cast<std::uint64_t>(id) >= by_dense_id.size()) return nullptr;
            return by_dense_id[static_cast<std::size_t>(id)].category;
        }
        auto entry = categories.find(id);
        return entry == categories.end() ? nullptr : &entry->second;
    }

    // The category's place in name order; only while `name_order` is filled.
    std::size_t place_of(std::int64_t id) const {
        if (!by_dense_id.empty()) return by_dense_id[static_cast<std::size_t>(id)].place;
        return name_order.at(id);
    }

    // Adds one row of the columns `kCategoryColumns`; fails only when its id
    // does not read.
    Status add_row(const sql::Statement& row);
};

// Every category of the document.
Result<CategoryTable> read_category_table(sql::Connection& connection);

// Scratch space of `effective_categories`, which a caller building many
// items' categories passes each time.
struct CategoryWalk {
    std::vector<const Category*> found;
    std::vector<std::pair<std::size_t, const Category*>> ranked;
};

// `effective_categories` over the table; the error of the first unreadable
// category among them (in their order) when there is one.
Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table);
// The same categories as records of the table, in their order, in
// `walk.found` (for callers that keep the records shared); the same error.
Status find_effective_categories(std::span<const AssignmentRow> rows, const CategoryTable& table,
                                 CategoryWalk& walk);

}  // namespace zq
