#include "db/export/csv_export.hpp"

#include "db/export/escapers.hpp"
#include "db/export/export_values.hpp"
#include "util/numbers.hpp"

namespace zq {

namespace {

// Each value as "name=number", "name=date" or "name=", joined with "; ".
// Names and values are not escaped here; the whole field is quoted.
std::string values_text(const Item& item) {
    std::string text;
    for (const ItemValue& value : item.values) {
        if (!text.empty())
            text += "; ";
        text += value.category_name;
        text += '=';
        if (value.numeric) {
            text += format_double(*value.numeric);
        } else if (value.date) {
            text += *value.date;
        }
    }
    return text;
}

void append_quoted(std::string& out, std::string_view text) {
    out += csv_quote(text);
    out += ',';
}

void append_item_line(std::string& out, const Item& item) {
    append_integer(out, item.id);
    out += ',';
    append_quoted(out, item.text);
    append_quoted(out, item.note);
    append_integer(out, item.priority);
    out += ',';
    append_quoted(out, item.when.value_or(""));
    append_quoted(out, item.done.value_or(""));
    append_quoted(out, item.alarm.value_or(""));
    if (auto value = item_export_value(item))
        out += format_double(*value);
    out += ',';
    append_quoted(out, values_text(item));
    append_quoted(out, item.recurrence);
    out += csv_quote(item_category_names(item));
    out += '\n';
}

}  // namespace

std::string export_csv(const View&, std::span<const Item> items) {
    std::string out = kCsvExportHeader;
    out += '\n';
    out.reserve(out.size() + items.size() * 160);
    for (const Item& item : items) append_item_line(out, item);
    return out;
}

}  // namespace zq
