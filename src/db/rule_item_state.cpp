/*
 * Loads the rule engine's per-item facts in bulk, by filling a map that is seeded with one entry
 * per requested id before the first query runs. `BulkReader` steps through a query and hands a row
 * to the entry its item id finds, so the map decides which rows count. Items, conditional
 * categories, runs and conflicts go straight into the entries. Assignments and values are first
 * gathered per item in side maps, because the closing loop needs an item's complete set to work
 * out its categories and order its values. The first error ends the whole load, and no partial
 * states are returned.
 */
#include "db/rule_item_state.hpp"

#include <algorithm>
#include <string>

#include "db/category_table.hpp"
#include "db/item_rows.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Each query of the bulk read, over all rows or over the listed ids.
struct ScopedQuery {
    const char* all;
    const char* listed;
};

// Both forms select the same columns in the same order, since one row reader decodes both. The
// listed form has no `discarded` test, so a discarded item named by id is loaded too.
constexpr ScopedQuery kItemRows{
    "SELECT id,text,note,priority,when_at,done_at,alarm_at,numeric_value,created_at,updated_at,"
    "discarded,recurrence FROM items WHERE discarded=0",
    "SELECT id,text,note,priority,when_at,done_at,alarm_at,numeric_value,created_at,updated_at,"
    "discarded,recurrence FROM items WHERE id IN (SELECT value FROM json_each(?1))"};
// The two comparisons give 0 or 1, so a row reads as (excluded, conditional): 'excluded' is (1,0),
// 'conditional' is (0,1), and the other kinds are (0,0).
constexpr ScopedQuery kAssignmentRows{
    "SELECT item_id,category_id,assignment='excluded',assignment='conditional' FROM "
    "item_categories",
    "SELECT item_id,category_id,assignment='excluded',assignment='conditional' FROM "
    "item_categories WHERE item_id IN (SELECT value FROM json_each(?1))"};
// The item id comes last, at index 6, which keeps the six value columns at the front for
// `read_item_value_row`.
constexpr ScopedQuery kValueRows{
    "SELECT v.category_id,c.name,c.kind,v.numeric_value,v.date_value,v.assignment,v.item_id "
    "FROM item_values v JOIN categories c ON c.id=v.category_id",
    "SELECT v.category_id,c.name,c.kind,v.numeric_value,v.date_value,v.assignment,v.item_id "
    "FROM item_values v JOIN categories c ON c.id=v.category_id WHERE v.item_id IN (SELECT "
    "value FROM json_each(?1))"};
constexpr ScopedQuery kRunRows{
    "SELECT item_id,rule_id FROM rule_action_runs WHERE rule_id IN (SELECT id FROM "
    "category_rules)",
    "SELECT item_id,rule_id FROM rule_action_runs WHERE rule_id IN (SELECT id FROM "
    "category_rules) AND item_id IN (SELECT value FROM json_each(?1))"};
constexpr ScopedQuery kConflictRows{
    "SELECT item_id FROM rule_conflicts",
    "SELECT item_id FROM rule_conflicts WHERE item_id IN (SELECT value FROM json_each(?1))"};

// One bulk read: prepares the scope's form of the query and binds the ids.
class BulkReader {
public:
    // Writes the map's keys as a JSON array, so keys 7 and 12 give "[7,12]" in whatever order the
    // map holds them. A size above 1 means an id already follows the bracket and a comma is due.
    // The text is built once, so the map must have its keys by now.
    BulkReader(sql::Connection& connection, RuleItemStates& states, RuleItemScope scope)
        : connection_(&connection), states_(&states), scope_(scope) {
        if (scope_ == RuleItemScope::Listed) {
            ids_ = "[";
            for (const auto& entry : states) {
                if (ids_.size() > 1) ids_ += ',';
                ids_ += std::to_string(entry.first);
            }
            ids_ += ']';
        }
    }

    // Calls `read(state, row)` for every row whose item (in column `item_column`)
    // is one of the states; rows of other items are passed over.
    template <typename Read>
    Status each_row(const ScopedQuery& query, int item_column, Read read) {
        const bool listed = scope_ == RuleItemScope::Listed;
        ZQ_TRY(auto statement, connection_->prepare(listed ? query.listed : query.all));
        // The whole-table form has no parameter ?1, so there is nothing to bind for it.
        if (listed) statement.bind(1, ids_);
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) return success();
            ZQ_TRY(std::int64_t item_id, statement.column_int64(item_column));
            // Whole-table reads also return assignments, values, runs and conflicts of discarded
            // items. Looking up with `find` drops them, where `[]` would add entries for them.
            auto found = states_->find(item_id);
            if (found == states_->end()) continue;
            ZQ_TRY_STATUS(read(found->second, statement));
        }
    }

private:
    sql::Connection* connection_;
    RuleItemStates* states_;
    RuleItemScope scope_;
    std::string ids_;
};

}  // namespace

Result<RuleItemStates> load_rule_item_states(sql::Connection& connection,
                                             const std::vector<std::int64_t>& item_ids,
                                             RuleItemScope scope) {
    RuleItemStates states;
    states.reserve(item_ids.size());
    // A repeated id lands on the entry it already has: {5, 5, 9} gives two states.
    for (std::int64_t id : item_ids) states.try_emplace(id);
    if (states.empty()) return states;
    BulkReader reader(connection, states, scope);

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
            // The table's key includes the assignment kind, so one item can hold several rows for
            // a category. An explicit and a conditional row for category 4 both arrive here as
            // Explicit, and the conditional one also puts 4 in `conditional_category_ids`.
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
        // An id without an item has nothing to attach details to; its entry stays in the result
        // with `item` empty.
        if (!state.item) continue;
        std::vector<ItemValue> item_values;
        if (auto found = values.find(id); found != values.end()) {
            // Moving the vector out is fine because the loop meets an id once and nothing reads
            // `values` afterwards.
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
        // This also runs for an item with no assignments or values, which then gets two empty
        // lists.
        attach_item_details(*state.item, std::move(item_categories), std::move(item_values));
    }
    return states;
}

}  // namespace zq
