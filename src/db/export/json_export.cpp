/*
 * Writes items as a JSON array piece by piece into a string the caller owns. JsonExport needs
 * begin, then add per item, then end; its count of written items decides where separators go and
 * is not set back by begin, so one object serves one array. export_json runs that sequence over a
 * list.
 */
#include "db/export/json_export.hpp"

#include <cmath>
#include <optional>

#include "db/export/escapers.hpp"
#include "db/export/export_values.hpp"
#include "util/numbers.hpp"

namespace zq {

namespace {

// JSON has no literal for NaN or the infinities, so they are written as null.
void append_number(std::string& out, double number) {
    if (std::isfinite(number)) {
        out += format_double(number);
    } else {
        out += "null";
    }
}

// A text that is present but empty is written as an empty JSON string; null is kept for a missing
// one.
void append_optional_text(std::string& out, std::optional<std::string_view> text) {
    if (text) {
        out += json_string(*text);
    } else {
        out += "null";
    }
}

void append_values(std::string& out, const Item& item) {
    out += '{';
    bool first = true;
    for (const ItemValue& value : item.values) {
        if (!first) out += ',';
        first = false;
        out += json_string(value.category_name);
        out += ':';
        // A number takes precedence over a date; with neither, the key is still written, with
        // null.
        if (value.numeric) {
            append_number(out, *value.numeric);
        } else {
            append_optional_text(out, value.date);
        }
    }
    out += '}';
}

// Ends without a line feed, because what follows depends on whether another item comes: add or end
// supplies it.
void append_item_object(std::string& out, const Item& item) {
    out += "  {\"id\":";
    append_integer(out, item.id);
    out += ",\"text\":";
    out += json_string(item.text);
    out += ",\"note\":";
    out += json_string(item.note);
    out += ",\"priority\":";
    append_integer(out, item.priority);
    out += ",\"when\":";
    append_optional_text(out, item.when);
    out += ",\"done\":";
    append_optional_text(out, item.done);
    out += ",\"alarm\":";
    append_optional_text(out, item.alarm);
    out += ",\"value\":";
    if (auto value = item_export_value(item)) {
        append_number(out, *value);
    } else {
        out += "null";
    }
    out += ",\"values\":";
    append_values(out, item);
    out += ",\"recurrence\":";
    out += json_string(item.recurrence);
    out += ",\"categories\":";
    out += json_string(item_category_names(item));
    out += '}';
}

}  // namespace

void JsonExport::begin(std::string& out) {
    out += "[\n";
}

void JsonExport::add(std::string& out, const Item& item) {
    // The separator goes before an item, not after it, so the last one has no trailing comma and
    // the length of the list need not be known.
    if (written_ > 0) out += ",\n";
    append_item_object(out, item);
    ++written_;
}

void JsonExport::end(std::string& out) {
    // With no items the array is just brackets around an empty line, which is still valid JSON.
    out += "\n]\n";
}

std::string export_json(const View&, std::span<const Item> items) {
    JsonExport json;
    std::string out;
    // A starting capacity only; longer output makes the string grow.
    out.reserve(items.size() * 240 + 8);
    json.begin(out);
    for (const Item& item : items) json.add(out, item);
    json.end(out);
    return out;
}

}  // namespace zq
