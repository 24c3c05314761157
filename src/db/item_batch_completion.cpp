#include "db/item_batch_completion.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "db/category_table.hpp"
#include "db/item_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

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
    ZQ_TRY(CategoryTable table, read_category_table(connection));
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
        ZQ_TRY(auto categories, effective_categories(rows[index], table));
        attach_item_details(items[index], std::move(categories), std::move(values[index]));
    }
    return success();
}

}  // namespace zq
