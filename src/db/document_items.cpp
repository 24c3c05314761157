#include "db/category_row.hpp"
#include "db/document.hpp"
#include "db/item_rows.hpp"
#include "db/row_list.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "util/rfc3339.hpp"

namespace zq {

Result<std::optional<Item>> Document::load_item(std::int64_t item_id) {
    std::optional<Item> item;
    {
        ZQ_TRY(auto statement,
               connection().prepare("SELECT id,text,note,priority,when_at,done_at,alarm_at,"
                                    "numeric_value,created_at,updated_at,discarded,recurrence "
                                    "FROM items WHERE id=?1"));
        statement.bind(1, item_id);
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row)
            return item;
        ZQ_TRY(item, read_item_row(statement));
    }
    ZQ_TRY(auto categories, item_categories(item_id));
    ZQ_TRY(auto values, item_values(item_id));
    attach_item_details(*item, std::move(categories), std::move(values));
    return item;
}

Result<std::vector<Category>> Document::item_categories(std::int64_t item_id) {
    // UNION (not UNION ALL) lets each category in once, so a loop in the parent
    // chain ends the walk.
    ZQ_TRY(auto statement,
           connection().prepare(
               "WITH RECURSIVE effective(id) AS ("
               "SELECT category_id FROM item_categories WHERE item_id=?1 AND "
               "assignment<>'excluded' "
               "UNION "
               "SELECT c.parent_id FROM categories c JOIN effective e ON c.id=e.id "
               "WHERE c.parent_id IS NOT NULL) "
               "SELECT id,name,parent_id,kind,match_text,exclusive FROM categories "
               "WHERE id IN (SELECT id FROM effective) AND id NOT IN (SELECT category_id FROM "
               "item_categories WHERE item_id=?1 AND assignment='excluded') "
               "ORDER BY name COLLATE NOCASE"));
    statement.bind(1, item_id);
    return collect_rows(statement, category_from_row);
}

Result<std::vector<ItemValue>> Document::item_values(std::int64_t item_id) {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT v.category_id,c.name,c.kind,v.numeric_value,"
                                "v.date_value,v.assignment FROM item_values v JOIN categories c "
                                "ON c.id=v.category_id WHERE v.item_id=?1 "
                                "ORDER BY c.name COLLATE NOCASE"));
    statement.bind(1, item_id);
    return collect_rows(statement, read_item_value_row);
}

Result<std::vector<std::int64_t>> Document::live_item_ids() {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT id FROM items WHERE discarded=0 ORDER BY sort_order,id"));
    return collect_rows(statement, read_id_row);
}

Result<std::int64_t> Document::count_due_alarms() {
    return count_due_alarms(now_rfc3339());
}

Result<std::int64_t> Document::count_due_alarms(std::string_view now) {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT COUNT(*) FROM items WHERE discarded=0 AND done_at IS NULL "
                                "AND alarm_at IS NOT NULL AND alarm_at <= ?1"));
    statement.bind(1, now);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

Result<std::int64_t> Document::count_matching_items(std::string_view filter_text) {
    return count_matching_items(filter_text, local_now());
}

Result<std::int64_t> Document::count_matching_items(std::string_view filter_text,
                                                    const OffsetDateTime& now) {
    ZQ_TRY(FilterExpr filter, parse_filter(filter_text));
    std::vector<std::int64_t> ids;
    {
        ZQ_TRY(auto statement, connection().prepare("SELECT id FROM items WHERE discarded=0"));
        ZQ_TRY(ids, collect_rows(statement, read_id_row));
    }
    std::int64_t count = 0;
    for (auto id : ids) {
        ZQ_TRY(auto item, load_item(id));
        if (item && evaluate_filter(filter, *item, now))
            ++count;
    }
    return count;
}

}  // namespace zq
