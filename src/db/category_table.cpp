#include "db/category_table.hpp"

#include <algorithm>
#include <string>

#include "db/category_row.hpp"

namespace zq {

Status CategoryTable::add_row(const sql::Statement& row) {
    auto category = category_from_row(row);
    if (category) {
        const std::int64_t id = category->id;
        categories.insert_or_assign(id, std::move(*category));
        return success();
    }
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
    return table;
}

Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table,
                                                   std::vector<const Category*>& found) {
    walk_effective_categories(rows, table.categories, found);
    if (table.name_order.empty()) {
        std::sort(found.begin(), found.end(), [](const Category* a, const Category* b) {
            return nocase_category_less(*a, *b);
        });
    } else {
        std::sort(found.begin(), found.end(), [&](const Category* a, const Category* b) {
            return table.name_order.at(a->id) < table.name_order.at(b->id);
        });
    }
    if (!table.unreadable.empty()) {
        for (const Category* category : found) {
            auto unreadable = table.unreadable.find(category->id);
            if (unreadable != table.unreadable.end()) return unreadable->second;
        }
    }
    return copy_categories(found);
}

Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table) {
    std::vector<const Category*> found;
    return effective_categories(rows, table, found);
}

}  // namespace zq
