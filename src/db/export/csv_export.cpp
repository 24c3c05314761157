#include "db/export/csv_export.hpp"

#include <optional>
#include <string_view>

#include "db/export/export_values.hpp"
#include "util/numbers.hpp"

namespace zq {

namespace {

// The inside of a quoted field: every double quote doubled, as `csv_quote`
// does. Fields are escaped straight into the output, so an export of many
// items builds no text per field.
void append_escaped(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
         quote = text.find('"', start)) {
        out.append(text, start, quote + 1 - start);
        out += '"';
        start = quote + 1;
    }
    out.append(text, start);
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    append_escaped(out, text);
    out += "\",";
}

// Each value as "name=number", "name=date" or "name=", joined with "; ", all
// in one quoted field (names and values are not escaped beyond that).
void append_values(std::string& out, const Item& item) {
    out += '"';
    bool first = true;
    for (const ItemValue& value : item.values) {
        if (!first) out += "; ";
        first = false;
        append_escaped(out, value.category_name);
        out += '=';
        if (value.numeric) {
            out += format_double(*value.numeric);
        } else if (value.date) {
            append_escaped(out, *value.date);
        }
    }
    out += "\",";
}

// `item_category_names` of the item as one quoted field: the names joined by
// position, so a category with an empty name keeps its separator.
void append_categories(std::string& out, const Item& item) {
    out += '"';
    for (std::size_t index = 0; index < item.categories.size(); ++index) {
        if (index > 0) out += ", ";
        append_escaped(out, item.categories[index].name);
    }
    out += '"';
}

// A stored date-time, or an empty quoted field when there is none.
void append_quoted_date(std::string& out, std::optional<std::string_view> text) {
    append_quoted(out, text.value_or(std::string_view()));
}

void append_item_line(std::string& out, const Item& item) {
    append_integer(out, item.id);
    out += ',';
    append_quoted(out, item.text);
    append_quoted(out, item.note);
    append_integer(out, item.priority);
    out += ',';
    append_quoted_date(out, item.when);
    append_quoted_date(out, item.done);
    append_quoted_date(out, item.alarm);
    if (auto value = item_export_value(item)) out += format_double(*value);
    out += ',';
    append_values(out, item);
    append_quoted(out, item.recurrence);
    append_categories(out, item);
    out += '\n';
}

}  // namespace

void CsvExport::begin(std::string& out) {
    out += kCsvExportHeader;
    out += '\n';
}

void CsvExport::add(std::string& out, const Item& item) {
    append_item_line(out, item);
}

void CsvExport::end(std::string&) {}

std::string export_csv(const View&, std::span<const Item> items) {
    CsvExport csv;
    std::string out;
    csv.begin(out);
    out.reserve(out.size() + items.size() * 128);
    for (const Item& item : items) csv.add(out, item);
    csv.end(out);
    return out;
}

}  // namespace zq
