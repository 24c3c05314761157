/*
 * Builds a full item from separate reads: its row, then its assignments, then its values.
 * Assignments are resolved against a table of categories held in memory, which grows as items need
 * categories it lacks, so later items sharing them cost fewer statements. That table is never
 * refreshed here, so a loader kept past a category change would go on using the old records.
 */
#include "db/item_loader.hpp"

#include <string>

#include "db/category_row.hpp"
#include "db/item_rows.hpp"
#include "db/row_list.hpp"

namespace zq {

Result<std::optional<Item>> ItemLoader::load(std::int64_t item_id) {
    std::optional<Item> item;
    {
        // The columns are read by position, so `kItemColumns` has to keep the order
        // `read_item_row` expects. The block ends this statement before the next reads begin.
        ZQ_TRY(auto statement, connection_->prepare(std::string("SELECT ") + kItemColumns +
                                                    " FROM items WHERE id=?1"));
        statement.bind(1, item_id);
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return item;
        ZQ_TRY(item, read_item_row(statement));
    }
    ZQ_TRY(auto categories, categories_of(item_id));
    ZQ_TRY(auto values, values_of(item_id));
    attach_item_details(*item, std::move(categories), std::move(values));
    return item;
}

Result<std::vector<Category>> ItemLoader::categories_of(std::int64_t item_id) {
    std::vector<AssignmentRow> rows;
    {
        // Only excluded-or-not matters to the effective categories.
        ZQ_TRY(auto statement, connection_->prepare("SELECT category_id,assignment='excluded' FROM "
                                                    "item_categories WHERE item_id=?1"));
        statement.bind(1, item_id);
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            ZQ_TRY(std::int64_t category_id, statement.column_int64(0));
            ZQ_TRY(bool excluded, statement.column_bool(1));
            rows.push_back(
                {category_id, excluded ? AssignmentKind::Excluded : AssignmentKind::Explicit});
        }
    }
    // Has to come first: `effective_categories` is given only the rows and the table, not the
    // connection, so whatever it needs must be in the table by now.
    ZQ_TRY_STATUS(read_missing_categories(rows));
    return effective_categories(rows, table_);
}

Result<std::vector<ItemValue>> ItemLoader::values_of(std::int64_t item_id) {
    ZQ_TRY(auto statement,
           connection_->prepare("SELECT v.category_id,c.name,c.kind,v.numeric_value,"
                                "v.date_value,v.assignment FROM item_values v JOIN categories c "
                                "ON c.id=v.category_id WHERE v.item_id=?1 "
                                "ORDER BY c.name COLLATE NOCASE"));
    statement.bind(1, item_id);
    return collect_rows(statement, read_item_value_row);
}

Status ItemLoader::read_missing_categories(std::span<const AssignmentRow> rows) {
    // Every category already read has its whole chain of ancestors read too (up
    // to the top, a missing id or a loop), so a walk stops at the first id it
    // knows.
    for (const AssignmentRow& row : rows) {
        if (row.kind == AssignmentKind::Excluded) continue;
        std::optional<std::int64_t> next = row.category_id;
        // Climbs from the assigned category through its parents. If 9 is under 4 and 4 under 1,
        // the first item with 9 reads all three; a later item with 12, also under 4, reads only
        // 12. In a loop of 5 and 6 the climb stops on coming back to 5.
        while (next && !table_.categories.contains(*next) && !absent_.contains(*next)) {
            ZQ_TRY(auto statement, connection_->prepare(std::string("SELECT ") + kCategoryColumns +
                                                        " FROM categories WHERE id=?1"));
            statement.bind(1, *next);
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) {
                // Remembered so that another assignment or parent naming the same id doesn't query
                // for it again.
                absent_.insert(*next);
                break;
            }
            ZQ_TRY_STATUS(table_.add_row(statement));
            next = table_.categories.at(*next).parent_id;
        }
    }
    return success();
}

}  // namespace zq
