#include "db/item_batch_completion.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_map>

#include "model/kinds.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// A category with its place in the NOCASE name order of all categories, so each
// item's lists are ordered by comparing two integers.
struct RankedCategory {
    Category category;
    std::size_t rank = 0;
};

using CategoryTable = std::unordered_map<std::int64_t, RankedCategory>;

Result<CategoryKind> kind_column(const sql::Statement& row, int column) {
    ZQ_TRY(std::string word, row.column_text(column));
    auto kind = category_kind_from_text(word);
    if (!kind) {
        return std::move(kind).error().context(
            fmt::format("conversion error from type Text at index: {}", column));
    }
    return kind;
}

Result<CategoryTable> load_category_table(sql::Connection& connection) {
    ZQ_TRY(auto statement, connection.prepare(
                               "SELECT id,name,parent_id,kind,match_text,exclusive FROM categories"));
    std::vector<Category> categories;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        Category category;
        ZQ_TRY(category.id, statement.column_int64(0));
        ZQ_TRY(category.name, statement.column_text(1));
        ZQ_TRY(category.parent_id, statement.column_optional_int64(2));
        ZQ_TRY(category.kind, kind_column(statement, 3));
        ZQ_TRY(category.match_text, statement.column_text(4));
        ZQ_TRY(category.exclusive, statement.column_bool(5));
        categories.push_back(std::move(category));
    }
    std::vector<std::size_t> order(categories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return nocase_compare(categories[a].name, categories[b].name) < 0;
    });
    CategoryTable table;
    table.reserve(categories.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        Category& category = categories[order[rank]];
        std::int64_t id = category.id;
        table.emplace(id, RankedCategory{std::move(category), rank});
    }
    return table;
}

// The ids as a JSON array, bound as one parameter and read with json_each, so
// any number of items takes one statement.
std::string id_array(const std::vector<Item>& items) {
    std::string text = "[";
    for (const Item& item : items) {
        if (text.size() > 1) text += ',';
        text += std::to_string(item.id);
    }
    text += ']';
    return text;
}

struct AssignmentRows {
    std::vector<std::int64_t> held;      // categories of rows other than excluded
    std::vector<std::int64_t> excluded;  // categories of excluded rows
};

bool contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The held categories with all their ancestors (a visited set ends a loop in
// the parent chain), minus the excluded ones, in NOCASE name order.
std::vector<Category> effective_categories(const CategoryTable& table,
                                           const AssignmentRows& rows) {
    std::vector<std::int64_t> reached;
    for (std::int64_t start : rows.held) {
        std::optional<std::int64_t> current = start;
        while (current && !contains(reached, *current)) {
            reached.push_back(*current);
            auto found = table.find(*current);
            current = found == table.end() ? std::nullopt : found->second.category.parent_id;
        }
    }
    std::vector<const RankedCategory*> kept;
    for (std::int64_t id : reached) {
        if (contains(rows.excluded, id)) continue;
        auto found = table.find(id);
        if (found != table.end()) kept.push_back(&found->second);
    }
    std::sort(kept.begin(), kept.end(),
              [](const RankedCategory* a, const RankedCategory* b) { return a->rank < b->rank; });
    std::vector<Category> categories;
    categories.reserve(kept.size());
    for (const RankedCategory* entry : kept) categories.push_back(entry->category);
    return categories;
}

Status read_assignment_rows(sql::Connection& connection, const std::string& ids,
                            const std::unordered_map<std::int64_t, std::size_t>& positions,
                            std::vector<AssignmentRows>& rows) {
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
        AssignmentRows& item_rows = rows[positions.at(item_id)];
        (excluded ? item_rows.excluded : item_rows.held).push_back(category_id);
    }
    return success();
}

Status read_value_rows(sql::Connection& connection, const std::string& ids,
                       const std::unordered_map<std::int64_t, std::size_t>& positions,
                       const CategoryTable& table, std::vector<Item>& items) {
    ZQ_TRY(auto statement,
           connection.prepare(
               "SELECT iv.item_id,iv.category_id,c.name,c.kind,iv.numeric_value,iv.date_value,"
               "iv.assignment FROM json_each(?1) j JOIN item_values iv ON iv.item_id=j.value "
               "JOIN categories c ON c.id=iv.category_id"));
    statement.bind(1, ids);
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(std::int64_t item_id, statement.column_int64(0));
        ItemValue value;
        ZQ_TRY(value.category_id, statement.column_int64(1));
        ZQ_TRY(value.category_name, statement.column_text(2));
        ZQ_TRY(value.kind, kind_column(statement, 3));
        ZQ_TRY(value.numeric, statement.column_optional_double(4));
        ZQ_TRY(value.date, statement.column_optional_text(5));
        ZQ_TRY(value.assignment, statement.column_text(6));
        items[positions.at(item_id)].values.push_back(std::move(value));
    }
    auto rank = [&](const ItemValue& value) { return table.at(value.category_id).rank; };
    for (Item& item : items) {
        std::sort(item.values.begin(), item.values.end(),
                  [&](const ItemValue& a, const ItemValue& b) { return rank(a) < rank(b); });
    }
    return success();
}

}  // namespace

Status complete_items(sql::Connection& connection, std::vector<Item>& items) {
    if (items.empty()) return success();
    ZQ_TRY(CategoryTable table, load_category_table(connection));
    std::unordered_map<std::int64_t, std::size_t> positions;
    positions.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        positions.emplace(items[index].id, index);
    }
    const std::string ids = id_array(items);

    std::vector<AssignmentRows> rows(items.size());
    ZQ_TRY_STATUS(read_assignment_rows(connection, ids, positions, rows));
    ZQ_TRY_STATUS(read_value_rows(connection, ids, positions, table, items));

    for (std::size_t index = 0; index < items.size(); ++index) {
        Item& item = items[index];
        item.categories = effective_categories(table, rows[index]);
        // The first value that holds a number, whether or not its category
        // counts; else the number stored on the item row itself.
        for (const ItemValue& value : item.values) {
            if (value.numeric) {
                item.value = value.numeric;
                break;
            }
        }
    }
    return success();
}

}  // namespace zq
