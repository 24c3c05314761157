/*
 * Turns the current row of a stepped statement into item, value and text records. Columns are read
 * by fixed position, so every SELECT feeding a reader must list them in that reader's order. The
 * first column that fails ends the read with its error, which leaves a record filled in place
 * partly overwritten. The last two functions work on a loaded item instead and derive its number
 * from its value rows.
 */
#include "db/item_rows.hpp"

#include <limits>

#include "db/enum_column.hpp"

namespace zq {

// The text column into `text`, whose storage is kept; the errors of `column_text`.
Status assign_text(const sql::Statement& row, int column, std::string& text) {
    sqlite3_stmt* handle = row.handle();
    // Checked before the text is fetched, because SQLite would otherwise convert a number to text
    // silently; `column_text` is called here only for its error.
    if (sqlite3_column_type(handle, column) != SQLITE_TEXT) return row.column_text(column).error();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
    // The explicit byte count keeps text after an embedded NUL; the copy is needed because
    // SQLite's pointer lasts only until the next step.
    text.assign(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
    return success();
}

Status assign_optional_text(const sql::Statement& row, int column,
                            std::optional<std::string>& text) {
    // NULL must clear the target, or a reused record would keep the previous row's text.
    if (row.is_null(column)) {
        text.reset();
        return success();
    }
    if (!text) text.emplace();
    return assign_text(row, column, *text);
}

Status assign_text(const sql::Statement& row, int column, CompactText& text) {
    sqlite3_stmt* handle = row.handle();
    if (sqlite3_column_type(handle, column) != SQLITE_TEXT) return row.column_text(column).error();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
    text.assign(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
    return success();
}

Status assign_optional_text(const sql::Statement& row, int column, OptionalCompactText& text) {
    if (row.is_null(column)) {
        text.reset();
        return success();
    }
    if (!text) text.emplace();
    return assign_text(row, column, *text);
}

Status read_item_row_into(const sql::Statement& row, Item& item) {
    ZQ_TRY(item.id, row.column_int64(0));
    ZQ_TRY_STATUS(assign_text(row, 1, item.text));
    ZQ_TRY_STATUS(assign_text(row, 2, item.note));
    ZQ_TRY(std::int64_t priority, row.column_int64(3));
    // Tested at 64 bits because the cast below would wrap: 4294967297 would become 1. The bounds
    // are those of the field's type, not the 1 to 5 of an edit.
    if (priority < std::numeric_limits<std::int32_t>::min() ||
        priority > std::numeric_limits<std::int32_t>::max()) {
        return Error("item priority out of range");
    }
    item.priority = static_cast<std::int32_t>(priority);
    ZQ_TRY_STATUS(assign_optional_text(row, 4, item.when));
    ZQ_TRY_STATUS(assign_optional_text(row, 5, item.done));
    ZQ_TRY_STATUS(assign_optional_text(row, 6, item.alarm));
    ZQ_TRY(item.value, row.column_optional_double(7));
    ZQ_TRY_STATUS(assign_text(row, 8, item.created_at));
    ZQ_TRY_STATUS(assign_text(row, 9, item.updated_at));
    ZQ_TRY(item.discarded, row.column_bool(10));
    ZQ_TRY_STATUS(assign_text(row, 11, item.recurrence));
    return success();
}

Result<Item> read_item_row(const sql::Statement& row) {
    Item item;
    ZQ_TRY_STATUS(read_item_row_into(row, item));
    return item;
}

namespace {

// The columns of a value row after the category's name and kind.
Status read_value_columns(const sql::Statement& row, ItemValue& value) {
    ZQ_TRY(value.numeric, row.column_optional_double(3));
    ZQ_TRY(value.date, row.column_optional_text(4));
    ZQ_TRY(value.assignment, row.column_text(5));
    return success();
}

}  // namespace

Result<ItemValue> read_item_value_row(const sql::Statement& row) {
    ItemValue value;
    ZQ_TRY(value.category_id, row.column_int64(0));
    ZQ_TRY(value.category_name, row.column_text(1));
    ZQ_TRY(value.kind, parse_enum_column(row, 2, category_kind_from_text));
    ZQ_TRY_STATUS(read_value_columns(row, value));
    return value;
}

Status read_item_value_row_into(const sql::Statement& row, const Category& category,
                                ItemValue& value) {
    // Columns 1 and 2 are not read, so the statement may select NULL there. The caller must pass
    // the category whose id is in column 0; nothing here compares them.
    ZQ_TRY(value.category_id, row.column_int64(0));
    value.category_name = category.name;
    value.kind = category.kind;
    return read_value_columns(row, value);
}

Result<ItemTextRow> read_item_text_row(const sql::Statement& row) {
    ItemTextRow text_row;
    ZQ_TRY(text_row.id, row.column_int64(0));
    ZQ_TRY(text_row.text, row.column_text(1));
    return text_row;
}

Result<std::int64_t> read_id_row(const sql::Statement& row) {
    return row.column_int64(0);
}

// The first value holding a number wins, so the order of `values` matters: a date-only value, then
// 3.5, then 7 gives 3.5. Without any number the item keeps its stored one.
void take_value_from_values(Item& item) {
    for (const auto& value : item.values) {
        if (value.numeric) {
            item.value = value.numeric;
            return;
        }
    }
}

void attach_item_details(Item& item, CategoryList categories, std::vector<ItemValue> values) {
    item.categories = std::move(categories);
    item.values = std::move(values);
    // Must follow the move into `item.values`, which it reads.
    take_value_from_values(item);
}

}  // namespace zq
