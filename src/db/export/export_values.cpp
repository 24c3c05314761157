/*
 * Reduces an item to one optional number and writes whole numbers as decimal text that does not
 * depend on the locale.
 */
#include "db/export/export_values.hpp"

#include <charconv>

namespace zq {

std::optional<double> item_export_value(const Item& item) {
    if (item.value) return item.value;
    for (const ItemValue& value : item.values) {
        if (value.numeric) return value.numeric;
    }
    return std::nullopt;
}

void append_integer(std::string& out, std::int64_t number) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;  // 24 characters always hold a 64-bit integer
    // to_chars adds no terminating NUL, so the end pointer is what bounds the text.
    out.append(digits, end);
}

}  // namespace zq
