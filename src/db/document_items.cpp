/*
 * Answers questions about stored items. Single items with their categories and values go through a
 * short-lived ItemLoader, the rest through SQL run here. Counting against a filter is the one path
 * that loads whole items, since the filter is evaluated in C++ and not in SQL. The overloads
 * without a time take the current one and pass it on, so one count judges all its items at the
 * same moment.
 */
#include "db/document.hpp"
#include "db/item_batch_completion.hpp"
#include "db/item_loader.hpp"
#include "db/item_rows.hpp"
#include "db/row_list.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "util/rfc3339.hpp"

namespace zq {

Result<std::optional<Item>> Document::load_item(std::int64_t item_id) {
    return ItemLoader(connection_).load(item_id);
}

Result<std::vector<Category>> Document::item_categories(std::int64_t item_id) {
    return ItemLoader(connection_).categories_of(item_id);
}

Result<std::vector<ItemValue>> Document::item_values(std::int64_t item_id) {
    return ItemLoader(connection_).values_of(item_id);
}

Result<std::vector<std::int64_t>> Document::live_item_ids() {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT id FROM items WHERE discarded=0 ORDER BY sort_order,id"));
    return collect_rows(statement, read_id_row);
}

// A discarded item still exists here, while the id list and the counts take only rows with
// discarded=0.
Result<bool> Document::item_exists(std::int64_t item_id) {
    ZQ_TRY(auto statement, connection().prepare("SELECT 1 FROM items WHERE id = ?1"));
    statement.bind(1, item_id);
    return statement.step();
}

Result<std::int64_t> Document::count_due_alarms() {
    return count_due_alarms(now_rfc3339());
}

// Alarm times are compared as text, so now must be written in the same form as the stored ones. An
// alarm equal to now is already due.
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
    // Parsed first, so a bad filter fails before any item is read.
    ZQ_TRY(FilterExpr filter, parse_filter(filter_text));
    // The live items are read and completed in bulk, as a view listing reads
    // them: the forms recount this while the user types a filter.
    std::vector<Item> items;
    {
        ZQ_TRY(auto statement, connection().prepare(std::string("SELECT ") + kItemColumns +
                                                    " FROM items WHERE discarded=0"));
        ZQ_TRY(items, collect_rows(statement, read_item_row));
    }
    ZQ_TRY_STATUS(complete_items(connection_, items));
    std::int64_t count = 0;
    for (const Item& item : items)
        if (evaluate_filter(filter, item, now)) ++count;
    return count;
}

}  // namespace zq
