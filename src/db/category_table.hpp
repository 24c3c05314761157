#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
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

    // Adds one row of the columns `kCategoryColumns`; fails only when its id
    // does not read.
    Status add_row(const sql::Statement& row);
};

// Every category of the document.
Result<CategoryTable> read_category_table(sql::Connection& connection);

// `effective_categories` over the table; the error of the first unreadable
// category among them (in their order) when there is one. `found` is scratch
// space that a caller building many items' categories passes each time.
Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table,
                                                   std::vector<const Category*>& found);
Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table);

}  // namespace zq
