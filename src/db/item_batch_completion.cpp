#include "db/item_batch_completion.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "db/category_row.hpp"
#include "db/effective_categories.hpp"
#include "db/item_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Every category of the document by id. A row that does not convert (a stored
// kind word outside the three, say) keeps its place in the tree by its id, name
// and parent, so ancestors are still walked through it, and its error is kept:
// as with the per-item query, it fails the listing only when an item has that
// category among its effective categories.
struct CategoryTable {
    CategoriesById categories;
    std::unordered_map<std::int64_t, Error> unreadable;
};

Result<CategoryTable> load_all_categories(sql::Connection& connection) {
    ZQ_TRY(
        auto statement,
        connection.prepare("SELECT id,name,parent_id,kind,match_text,exclusive FROM categories"));
    CategoryTable table;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        auto category = category_from_row(statement);
        if (!category) {
            Category placeholder;
            ZQ_TRY(placeholder.id, statement.column_int64(0));
            ZQ_TRY(placeholder.parent_id, statement.column_optional_int64(2));
            if (auto name = statement.column_text(1)) placeholder.name = std::move(*name);
            table.unreadable.emplace(placeholder.id, std::move(category).error());
            std::int64_t id = placeholder.id;
            table.categories.emplace(id, std::move(placeholder));
            continue;
        }
        std::int64_t id = category->id;
        table.categories.emplace(id, std::move(*category));
    }
    return table;
}

// The ids as a JSON array, bound as one parameter and read with json_each, so
// any number of items takes one statement (no limit on SQL variables).
std::string id_array(const std::vector<Item>& items) {
    std::string text = "[";
    for (const Item& item : items) {
        if (text.size() > 1) text += ',';
        text += std::to_string(item.id);
    }
    text += ']';
    return text;
}

using Positions = std::unordered_map<std::int64_t, std::size_t>;

Status read_assignment_rows(sql::Connection& connection, const std::string& ids,
                            const Positions& positions,
                            std::vector<std::vector<AssignmentRow>>& rows) {
    // Only excluded-or-not matters to the effective categories, as in the
    // per-item query.
    ZQ_TRY(auto statement,
           connection.prepare("SELECT ic.item_id,ic.category_id,ic.assignment='excluded' FROM "
                              "json_each(?1) j JOIN item_categories ic ON ic.item_id=j.value"));
    statement.bind(1, ids);
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(std::int64_t item_id, statement.column_int64(0));
        ZQ_TRY(std::int64_t category_id, statement.column_int64(1));
        ZQ_TRY(bool excluded, statement.column_bool(2));
        rows[positions.at(item_id)].push_back(
            {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
    }
    return success();
}

Status read_value_rows(sql::Connection& connection, const std::string& ids,
                       const Positions& positions, std::vector<std::vector<ItemValue>>& values) {
    ZQ_TRY(auto statement,
           connection.prepare(
               "SELECT iv.category_id,c.name,c.kind,iv.numeric_value,iv.date_value,iv.assignment,"
               "iv.item_id FROM json_each(?1) j JOIN item_values iv ON iv.item_id=j.value "
               "JOIN categories c ON c.id=iv.category_id"));
    statement.bind(1, ids);
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(auto value, read_item_value_row(statement));
        ZQ_TRY(std::int64_t item_id, statement.column_int64(6));
        values[positions.at(item_id)].push_back(std::move(value));
    }
    // Category names are unique without regard to case, so this order is total.
    for (auto& item_values : values) {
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
    ZQ_TRY(CategoryTable table, load_all_categories(connection));
    Positions positions;
    positions.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        positions.emplace(items[index].id, index);
    }
    const std::string ids = id_array(items);

    std::vector<std::vector<AssignmentRow>> rows(items.size());
    ZQ_TRY_STATUS(read_assignment_rows(connection, ids, positions, rows));
    std::vector<std::vector<ItemValue>> values(items.size());
    ZQ_TRY_STATUS(read_value_rows(connection, ids, positions, values));

    for (std::size_t index = 0; index < items.size(); ++index) {
        auto categories = effective_categories(rows[index], table.categories);
        for (const Category& category : categories) {
            auto unreadable = table.unreadable.find(category.id);
            if (unreadable != table.unreadable.end()) return unreadable->second;
        }
        attach_item_details(items[index], std::move(categories), std::move(values[index]));
    }
    return success();
}

}  // namespace zq
