/*
 * Writes a view's columns back as one line of text, starting from the field word and adding the
 * settings in a fixed order.
 */
#include "model/view/column_spec_text.hpp"

namespace zq {

namespace {

// The decimal separator is stored as its character and written as its word;
// anything else that was stored goes out unchanged.
std::string_view decimal_separator_word(const std::string& separator) {
    // A stored "," has to become "comma" because a bare comma already separates columns in the
    // joined text.
    if (separator == ".") return "dot";
    if (separator == ",") return "comma";
    return separator;
}

}  // namespace

std::string column_spec_text(const ViewColumn& column) {
    std::string text = column.field;
    // The bracketed category is part of the first field, so the number of fields is the same with
    // or without it.
    if (column.category) {
        text += '[';
        text += *column.category;
        text += ']';
    }
    auto field = [&text](std::string_view part) {
        // The colon is written even for an empty part, so an empty heading gives "::" and later
        // fields keep their positions.
        text += ':';
        text += part;
    };
    field(std::to_string(column.width));
    field(column.heading);
    field(as_text(column.aggregate));
    field(column.number_label);
    field(std::to_string(column.decimals));
    field(decimal_separator_word(column.decimal_separator));
    field(column.thousands_separator);
    field(column.negative_style);
    field(column.percent_total ? "percent" : "value");
    field(column.alignment);
    return text;
}

std::string view_columns_text(const View& view) {
    std::string text;
    bool first = true;
    for (const auto& column : view.columns) {
        if (!first) text += ',';
        first = false;
        text += column_spec_text(column);
    }
    return text;
}

}  // namespace zq
