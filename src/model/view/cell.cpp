/*
 * Turns one item into the text or the number a column shows for it. The column's field word, and
 * for some words the presence of a category, picks the source. Text for value and numeric columns
 * is made from the same number that ColumnNumbers yields, so the two cannot disagree.
 */
#include "model/view/cell.hpp"

#include "util/numbers.hpp"

namespace zq {

namespace {

std::string optional_text(std::optional<std::string_view> text) {
    return std::string(text.value_or(""));
}

// Zero is formatted like any other number; only an absent one gives an empty text.
std::string optional_number_text(std::optional<double> number) {
    return number ? format_double(*number) : std::string();
}

}  // namespace

ColumnNumbers::ColumnNumbers(const ViewColumn& column) : column_(&column) {
    const std::string& field = column.field;
    // A numeric column without a category matches no branch and keeps Source::None, while a value
    // column without one reads the item's own value.
    if (field == "priority")
        source_ = Source::Priority;
    else if (field == "value" && !column.category)
        source_ = Source::Value;
    else if ((field == "value" || field == "numeric") && column.category)
        source_ = Source::Category;
}

std::optional<double> ColumnNumbers::of(const Item& item) const {
    switch (source_) {
        case Source::Priority: return static_cast<double>(item.priority);
        case Source::Value: return item.value;
        // The constructor picks this source only when the column has a category, so the column
        // must keep it for as long as this object is used.
        case Source::Category: return item_numeric_value(item, *column_->category);
        case Source::None: break;
    }
    return std::nullopt;
}

std::optional<double> column_numeric_value(const ViewColumn& column, const Item& item) {
    return ColumnNumbers(column).of(item);
}

std::string column_cell_text(const ViewColumn& column, const Item& item) {
    const std::string& field = column.field;
    if (field == "item") return item.text;
    if (field == "when") return optional_text(item.when);
    if (field == "note") return item.note;
    if (field == "date") {
        // The lookup returns a temporary string that the view points into; optional_text copies it
        // before the temporary ends with this statement.
        return column.category ? optional_text(item_date_value(item, *column.category)) : "";
    }
    if (field == "done") return optional_text(item.done);
    if (field == "alarm") return optional_text(item.alarm);
    if (field == "created") return item.created_at.str();
    if (field == "updated") return item.updated_at.str();
    if (field == "priority") return std::to_string(item.priority);
    if (field == "categories") return item_category_names(item);
    if (field == "recurrence") return item.recurrence;
    if (field == "value" || field == "numeric") {
        return optional_number_text(column_numeric_value(column, item));
    }
    return {};
}

}  // namespace zq
