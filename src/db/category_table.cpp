#include "db/category_table.hpp"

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
        if (!has_row) return table;
        ZQ_TRY_STATUS(table.add_row(statement));
    }
}

Result<std::vector<Category>> effective_categories(std::span<const AssignmentRow> rows,
                                                   const CategoryTable& table) {
    std::vector<Category> categories = effective_categories(rows, table.categories);
    if (!table.unreadable.empty()) {
        for (const Category& category : categories) {
            auto unreadable = table.unreadable.find(category.id);
            if (unreadable != table.unreadable.end()) return unreadable->second;
        }
    }
    return categories;
}

}  // namespace zq
