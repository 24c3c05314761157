#include "db/rule_item_state.hpp"

#include <algorithm>
#include <string>

#include "db/category_table.hpp"
#include "db/enum_column.hpp"
#include "db/item_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The queries of the bulk read, each over the listed ids (?1, a JSON array).
constexpr const char* kItemRows =
    "SELECT id,text,note,priority,when_at,done_at,alarm_at,numeric_value,created_at,updated_at,"
    "discarded,recurrence FROM items WHERE id IN (SELECT value FROM json_each(?1))";
constexpr const char* kAssignmentRows =
    "SELECT item_id,category_id,assignment='excluded',assignment='conditional' FROM "
    "item_categories WHERE item_id IN (SELECT value FROM json_each(?1))";
constexpr const char* kValueRows =
    "SELECT v.category_id,c.name,c.kind,v.numeric_value,v.date_value,v.assignment,v.item_id "
    "FROM item_values v JOIN categories c ON c.id=v.category_id WHERE v.item_id IN (SELECT "
    "value FROM json_each(?1))";
constexpr const char* kRunRows =
    "SELECT item_id,rule_id FROM rule_action_runs WHERE rule_id IN (SELECT id FROM "
    "category_rules) AND item_id IN (SELECT value FROM json_each(?1))";
constexpr const char* kConflictRows =
    "SELECT item_id FROM rule_conflicts WHERE item_id IN (SELECT value FROM json_each(?1))";

// One bulk read: prepares a query and binds the ids.
class BulkReader {
public:
    BulkReader(sql::Connection& connection, RuleItemStates& states)
        : connection_(&connection), states_(&states) {
        ids_ = "[";
        for (const auto& entry : states) {
            if (ids_.size() > 1) ids_ += ',';
            ids_ += std::to_string(entry.first);
        }
        ids_ += ']';
    }

    // Calls `read(state, row)` for every row whose item (in column `item_column`)
    // is one of the states; rows of other items are passed over.
    template <typename Read>
    Status each_row(const char* query, int item_column, Read read) {
        ZQ_TRY(auto statement, connection_->prepare(query));
        statement.bind(1, ids_);
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) return success();
            ZQ_TRY(std::int64_t item_id, statement.column_int64(item_column));
            auto found = states_->find(item_id);
            if (found == states_->end()) continue;
            ZQ_TRY_STATUS(read(found->second, statement));
        }
    }

private:
    sql::Connection* connection_;
    RuleItemStates* states_;
    std::string ids_;
};

}  // namespace

Result<RuleItemStates> load_rule_item_states(sql::Connection& connection,
                                             const std::vector<std::int64_t>& item_ids) {
    RuleItemStates states;
    states.reserve(item_ids.size());
    for (std::int64_t id : item_ids) states.try_emplace(id);
    if (states.empty()) return states;
    BulkReader reader(connection, states);

    ZQ_TRY(CategoryTable categories, read_category_table(connection));
    ZQ_TRY_STATUS(reader.each_row(kItemRows, 0, [](RuleItemState& state, sql::Statement& row) -> Status {
        ZQ_TRY(Item item, read_item_row(row));
        state.item = std::move(item);
        return success();
    }));

    // Only excluded-or-not matters to the effective categories.
    std::unordered_map<std::int64_t, std::vector<AssignmentRow>> assignments;
    ZQ_TRY_STATUS(
        reader.each_row(kAssignmentRows, 0, [&](RuleItemState& state, sql::Statement& row) -> Status {
            ZQ_TRY(std::int64_t item_id, row.column_int64(0));
            ZQ_TRY(std::int64_t category_id, row.column_int64(1));
            ZQ_TRY(bool excluded, row.column_bool(2));
            ZQ_TRY(bool conditional, row.column_bool(3));
            assignments[item_id].push_back(
                {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
            if (conditional) state.conditional_category_ids.push_back(category_id);
            return success();
        }));

    std::unordered_map<std::int64_t, std::vector<ItemValue>> values;
    ZQ_TRY_STATUS(reader.each_row(kValueRows, 6, [&](RuleItemState&, sql::Statement& row) -> Status {
        ZQ_TRY(ItemValue value, read_item_value_row(row));
        ZQ_TRY(std::int64_t item_id, row.column_int64(6));
        values[item_id].push_back(std::move(value));
        return success();
    }));

    ZQ_TRY_STATUS(reader.each_row(kRunRows, 0, [](RuleItemState& state, sql::Statement& row) -> Status {
        ZQ_TRY(std::int64_t rule_id, row.column_int64(1));
        state.run_rule_ids.push_back(rule_id);
        return success();
    }));
    ZQ_TRY_STATUS(reader.each_row(kConflictRows, 0, [](RuleItemState& state, sql::Statement&) -> Status {
        state.has_conflict = true;
        return success();
    }));

    for (auto& [id, state] : states) {
        if (!state.item) continue;
        std::vector<ItemValue> item_values;
        if (auto found = values.find(id); found != values.end()) {
            item_values = std::move(found->second);
            // Category names are unique without regard to case, so this order
            // is the per-item query's ORDER BY name COLLATE NOCASE.
            std::sort(item_values.begin(), item_values.end(),
                      [](const ItemValue& a, const ItemValue& b) {
                          return nocase_compare(a.category_name, b.category_name) < 0;
                      });
        }
        std::vector<Category> item_categories;
        if (auto found = assignments.find(id); found != assignments.end()) {
            ZQ_TRY(item_categories, effective_categories(found->second, categories));
        }
        attach_item_details(*state.item, std::move(item_categories), std::move(item_values));
    }
    return states;
}

namespace {

// The queries of the walk over the live items of one id range (?1 to ?2),
// each in item order.
constexpr const char* kLiveItemsInOrder =
    "SELECT id,text,note,priority,when_at,done_at,alarm_at,numeric_value,created_at,updated_at,"
    "discarded,recurrence FROM items WHERE discarded=0 AND id BETWEEN ?1 AND ?2 ORDER BY id";
constexpr const char* kAssignmentsInOrder =
    "SELECT item_id,category_id,assignment='excluded',assignment='conditional' FROM "
    "item_categories WHERE item_id BETWEEN ?1 AND ?2 ORDER BY item_id";
constexpr const char* kValuesInOrder =
    "SELECT v.category_id,c.name,c.kind,v.numeric_value,v.date_value,v.assignment,v.item_id "
    "FROM item_values v JOIN categories c ON c.id=v.category_id WHERE v.item_id BETWEEN ?1 AND "
    "?2 ORDER BY v.item_id";
constexpr const char* kRunsInOrder =
    "SELECT item_id,rule_id FROM rule_action_runs WHERE rule_id IN (SELECT id FROM "
    "category_rules) AND item_id BETWEEN ?1 AND ?2 ORDER BY item_id";
constexpr const char* kConflictsInOrder =
    "SELECT item_id FROM rule_conflicts WHERE item_id BETWEEN ?1 AND ?2 ORDER BY item_id";

// `read_item_value_row` into a value read before, keeping its storage.
Status read_item_value_row_into(const sql::Statement& row, ItemValue& value) {
    ZQ_TRY(value.category_id, row.column_int64(0));
    ZQ_TRY_STATUS(assign_text(row, 1, value.category_name));
    ZQ_TRY(value.kind, parse_enum_column(row, 2, category_kind_from_text));
    ZQ_TRY(value.numeric, row.column_optional_double(3));
    ZQ_TRY_STATUS(assign_optional_text(row, 4, value.date));
    return assign_text(row, 5, value.assignment);
}

// The rows of one query in item order, read alongside the items: each item
// takes its own rows, and rows of items not walked (discarded ones) are passed
// over unread.
class ItemOrderedRows {
public:
    static Result<ItemOrderedRows> open(sql::Connection& connection, const char* sql,
                                        const IdRange& ids, int item_column) {
        ZQ_TRY(auto statement, connection.prepare(sql));
        statement.bind_all(ids.first_id, ids.last_id);
        ItemOrderedRows rows(std::move(statement), item_column);
        ZQ_TRY_STATUS(rows.advance());
        return rows;
    }

    // Calls `read(row)` for each row of the item.
    template <typename Read>
    Status rows_of(std::int64_t item_id, Read read) {
        while (has_row_ && row_item_ <= item_id) {
            if (row_item_ == item_id) ZQ_TRY_STATUS(read(statement_));
            ZQ_TRY_STATUS(advance());
        }
        return success();
    }

private:
    ItemOrderedRows(sql::Statement statement, int item_column)
        : statement_(std::move(statement)), item_column_(item_column) {}

    Status advance() {
        ZQ_TRY(has_row_, statement_.step());
        if (!has_row_) return success();
        ZQ_TRY(row_item_, statement_.column_int64(item_column_));
        return success();
    }

    sql::Statement statement_;
    int item_column_;
    bool has_row_ = false;
    std::int64_t row_item_ = 0;
};

}  // namespace

Status each_live_rule_item_state(sql::Connection& connection, const RuleItemVisit& visit) {
    return each_live_rule_item_state(connection, kEveryItemId, visit);
}

Status each_live_rule_item_state(sql::Connection& connection, const IdRange& ids,
                                 const RuleItemVisit& visit) {
    ZQ_TRY(CategoryTable categories, read_category_table(connection));
    ZQ_TRY(auto items, connection.prepare(kLiveItemsInOrder));
    items.bind_all(ids.first_id, ids.last_id);
    ZQ_TRY(auto assignments, ItemOrderedRows::open(connection, kAssignmentsInOrder, ids, 0));
    ZQ_TRY(auto values, ItemOrderedRows::open(connection, kValuesInOrder, ids, 6));
    ZQ_TRY(auto runs, ItemOrderedRows::open(connection, kRunsInOrder, ids, 0));
    ZQ_TRY(auto conflicts, ItemOrderedRows::open(connection, kConflictsInOrder, ids, 0));

    RuleItemState state;
    Item& item = state.item.emplace();
    std::vector<AssignmentRow> assignment_rows;
    std::vector<ItemValue> item_values;  // as many read as `value_count`
    CategoryWalk walk;
    for (;;) {
        ZQ_TRY(bool has_row, items.step());
        if (!has_row) return success();
        ZQ_TRY_STATUS(read_item_row_into(items, item));
        const std::int64_t id = item.id;

        // Only excluded-or-not matters to the effective categories.
        assignment_rows.clear();
        state.conditional_category_ids.clear();
        ZQ_TRY_STATUS(assignments.rows_of(id, [&](sql::Statement& row) -> Status {
            ZQ_TRY(std::int64_t category_id, row.column_int64(1));
            ZQ_TRY(bool excluded, row.column_bool(2));
            ZQ_TRY(bool conditional, row.column_bool(3));
            assignment_rows.push_back(
                {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
            if (conditional) state.conditional_category_ids.push_back(category_id);
            return success();
        }));

        // The item's values vector takes the read values and hands its own
        // storage back, so values are read into records read before.
        std::size_t value_count = 0;
        ZQ_TRY_STATUS(values.rows_of(id, [&](sql::Statement& row) -> Status {
            if (value_count == item_values.size()) item_values.emplace_back();
            return read_item_value_row_into(row, item_values[value_count++]);
        }));
        state.run_rule_ids.clear();
        ZQ_TRY_STATUS(runs.rows_of(id, [&](sql::Statement& row) -> Status {
            ZQ_TRY(std::int64_t rule_id, row.column_int64(1));
            state.run_rule_ids.push_back(rule_id);
            return success();
        }));
        state.has_conflict = false;
        ZQ_TRY_STATUS(conflicts.rows_of(id, [&](sql::Statement&) -> Status {
            state.has_conflict = true;
            return success();
        }));

        // Category names are unique without regard to case, so this order is
        // the per-item query's ORDER BY name COLLATE NOCASE.
        const auto values_end = item_values.begin() + static_cast<std::ptrdiff_t>(value_count);
        std::sort(item_values.begin(), values_end, [](const ItemValue& a, const ItemValue& b) {
            return nocase_compare(a.category_name, b.category_name) < 0;
        });
        item.values.clear();
        std::move(item_values.begin(), values_end, std::back_inserter(item.values));
        item.categories = CategoryList();
        if (!assignment_rows.empty()) {
            ZQ_TRY_STATUS(find_effective_categories(assignment_rows, categories, walk));
            // The records stay in the table for the whole walk.
            item.categories = CategoryList(nullptr, walk.found.data(), walk.found.size());
        }
        take_value_from_values(item);

        const Status visited = visit(id, state);
        std::move(item.values.begin(), item.values.end(), item_values.begin());
        ZQ_TRY_STATUS(visited);
    }
}

}  // namespace zq
