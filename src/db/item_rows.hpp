#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// The columns `read_item_row` reads, in its order.
inline constexpr const char* kItemColumns =
    "id,text,note,priority,when_at,done_at,alarm_at,numeric_value,created_at,updated_at,"
    "discarded,recurrence";

// Maps the twelve item columns of `kItemColumns` (from column 0). The stored
// `numeric_value` goes into `value`; categories and values start empty.
Result<Item> read_item_row(const sql::Statement& row);
// The same into `item` (any item: its texts keep their storage, its categories
// and values stay as they are), so a list can read its rows in place.
Status read_item_row_into(const sql::Statement& row, Item& item);

// A text column into `text`, whose storage is kept; the errors of `column_text`.
Status assign_text(const sql::Statement& row, int column, std::string& text);
Status assign_optional_text(const sql::Statement& row, int column,
                            std::optional<std::string>& text);
Status assign_text(const sql::Statement& row, int column, CompactText& text);
Status assign_optional_text(const sql::Statement& row, int column, OptionalCompactText& text);

// Maps category id, category name, category kind, numeric value, date value and
// assignment word to an `ItemValue`.
Result<ItemValue> read_item_value_row(const sql::Statement& row);
// The same into `value`, with the category's name and kind as read with the
// category, for a row whose columns 1 and 2 are not read.
Status read_item_value_row_into(const sql::Statement& row, const Category& category,
                                ItemValue& value);

// An item's id with its text, as refiling reads the live items.
struct ItemTextRow {
    std::int64_t id = 0;
    std::string text;

    bool operator==(const ItemTextRow&) const = default;
};
Result<ItemTextRow> read_item_text_row(const sql::Statement& row);

// A single integer column.
Result<std::int64_t> read_id_row(const sql::Statement& row);

// Completes an item read by `read_item_row` with its effective categories and its
// values. `value` becomes the number of the first value that holds one (whether or
// not its category counts); without one the item keeps its own stored number.
void attach_item_details(Item& item, CategoryList categories, std::vector<ItemValue> values);
// The `value` part of it, for an item whose values are in place already.
void take_value_from_values(Item& item);

}  // namespace zq
