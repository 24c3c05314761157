/*
 * Loads the category rows once so that items' categories can be worked out from memory.
 * read_category_table passes each row to add_row and, once all are in, ranks them by name and may
 * build the id index. find_effective_categories then walks an item's assignments over those
 * records, sorts what it found and returns the stored error of an unreadable one.
 */
#include "db/category_table.hpp"

#include <algorithm>
#include <string>

#include "db/category_row.hpp"

namespace zq {

Status CategoryTable::add_row(const sql::Statement& row) {
    // The indexes by id and by name are built once the table is read whole.
    by_dense_id.clear();
    // An empty name_order also tells find_effective_categories to compare names instead of places.
    name_order.clear();
    auto category = category_from_row(row);
    if (category) {
        const std::int64_t id = category->id;
        categories.insert_or_assign(id, std::move(*category));
        return success();
    }
    // Only the id must read, since both maps are keyed by it; a name or parent that fails keeps
    // its default.
    Category placeholder;
    ZQ_TRY(placeholder.id, row.column_int64(0));
    if (auto name = row.column_text(1)) placeholder.name = std::move(*name);
    if (auto parent = row.column_optional_int64(2)) placeholder.parent_id = *parent;
    const std::int64_t id = placeholder.id;
    unreadable.insert_or_assign(id, std::move(category).error());
    categories.insert_or_assign(id, std::move(placeholder));
    return success();
}

Result<CategoryTable> read_category_table(sql::Connection& connection) {
    ZQ_TRY(auto statement,
           connection.prepare(std::string("SELECT ") + kCategoryColumns + " FROM categories"));
    CategoryTable table;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY_STATUS(table.add_row(statement));
    }
    std::vector<const Category*> ordered;
    ordered.reserve(table.categories.size());
    for (const auto& [id, category] : table.categories) ordered.push_back(&category);
    std::sort(ordered.begin(), ordered.end(),
              [](const Category* a, const Category* b) { return nocase_category_less(*a, *b); });
    table.name_order.reserve(ordered.size());
    for (std::size_t place = 0; place < ordered.size(); ++place) {
        table.name_order.emplace(ordered[place]->id, place);
    }
    // Ids are handed out from 1 up, so a document's ids are mostly dense.
    const bool dense = std::all_of(ordered.begin(), ordered.end(), [&](const Category* category) {
        // Keeps the index in proportion to the table: 10 categories allow ids up to 4 * 10 + 64 =
        // 104, and a single id above that leaves the whole table on hash lookups.
        return category->id >= 0 &&
               static_cast<std::uint64_t>(category->id) <= 4 * ordered.size() + 64;
    });
    if (dense) {
        std::int64_t largest = 0;
        for (const Category* category : ordered) largest = std::max(largest, category->id);
        // The extra slot makes the largest id a valid index. Ids without a category keep a null
        // entry, which find returns as none; an empty table gets one such slot.
        table.by_dense_id.resize(static_cast<std::size_t>(largest) + 1);
        for (std::size_t place = 0; place < ordered.size(); ++place) {
            table.by_dense_id[static_cast<std::size_t>(ordered[place]->id)] = {ordered[place],
                                                                               place};
        }
    }
    return table;
}

Status find_effective_categories(std::span<const AssignmentRow> rows, const CategoryTable& table,
                                 CategoryWalk& walk) {
    std::vector<const Category*>& found = walk.found;
    walk_effective_categories_with(
        rows, [&](std::int64_t id) { return table.find(id); }, found);
    if (found.size() > 1) {
        // The case of a table filled through add_row alone, without the ranking step.
        if (table.name_order.empty()) {
            std::sort(found.begin(), found.end(), [](const Category* a, const Category* b) {
                return nocase_category_less(*a, *b);
            });
        } else {
            // Each place is looked up once, not at every comparison.
            walk.ranked.clear();
            for (const Category* category : found) {
                walk.ranked.emplace_back(table.place_of(category->id), category);
            }
            // Pairs compare by place first, and no two categories share a place, so the pointers
            // never decide their order.
            std::sort(walk.ranked.begin(), walk.ranked.end());
            for (std::size_t index = 0; index < found.size(); ++index) {
                found[index] = walk.ranked[index].second;
            }
        }
    }
    // Checked after the sort, because the error returned is that of the first unreadable category
    // in name order. walk.found is already filled by then.
    if (!table.unreadable.empty()) {
        for (const Category* category : found) {
            auto unreadable = table.unreadable.find(category->id);
            if (unreadable != table.unreadable.end()) return unreadable->second;
        }
    }
    return success();
}

Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table) {
    CategoryWalk walk;
    ZQ_TRY_STATUS(find_effective_categories(rows, table, walk));
    return copy_categories(walk.found);
}

}  // namespace zq
